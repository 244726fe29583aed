# Writes the bytes of INPUT as a C++ array: cmake -DINPUT=<file>
# -DOUTPUT=<.cpp> -DSYMBOL=<name> -DHEADER=<include> -P BinToCpp.cmake
# The array gets one extra 0 byte after the data; SYMBOL##Size excludes it.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}"
  "// Generated at build time from ${INPUT}\n"
  "#include \"${HEADER}\"\n\n"
  "const unsigned char ${SYMBOL}[] = {\n${bytes}0x00\n};\n\n"
  "const size_t ${SYMBOL}Size = ${size};\n")
