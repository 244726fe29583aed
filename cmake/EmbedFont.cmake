# Builds the launcher font into the aster library: the font file's bytes
# become build/generated/GuiFontData.cpp (see src/GUI/GuiFontData.h).
set(ASTER_GUI_FONT "/usr/share/fonts/opentype/mplus/Mplus1-Medium.otf"
  CACHE FILEPATH "TrueType or OpenType font file built into the launcher")
if(NOT EXISTS "${ASTER_GUI_FONT}")
  message(FATAL_ERROR "Launcher font not found: ${ASTER_GUI_FONT} "
    "(install fonts-mplus or set ASTER_GUI_FONT)")
endif()

set(ASTER_FONT_SOURCE ${PROJECT_BINARY_DIR}/generated/GuiFontData.cpp)
add_custom_command(OUTPUT ${ASTER_FONT_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${ASTER_GUI_FONT} -DOUTPUT=${ASTER_FONT_SOURCE}
    -DSYMBOL=kGuiFontData -DHEADER=GUI/GuiFontData.h
    -P ${CMAKE_CURRENT_LIST_DIR}/BinToCpp.cmake
  DEPENDS ${ASTER_GUI_FONT} ${CMAKE_CURRENT_LIST_DIR}/BinToCpp.cmake
  COMMENT "Embedding the launcher font ${ASTER_GUI_FONT}"
  VERBATIM)
target_sources(aster PRIVATE ${ASTER_FONT_SOURCE})
