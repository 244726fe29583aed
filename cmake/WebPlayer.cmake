# The web player: the library's layers that play an exported demo (Core,
# Resource without the script host and the decoders of native libraries,
# Gfx, Scene, Render, the Demo's frame execution) with the web backend of
# Platform and the entry points of src/App/PlayerWeb.cpp, compiled by
# emscripten into player.js and player.wasm. Only what emscripten ships is
# linked: its WebGL2 and html5 libraries, and stb_image's header from
# Debian's libstb-dev for the images.

file(GLOB ASTER_WEB_SOURCES CONFIGURE_DEPENDS
  src/Core/*.cpp src/Resource/*.cpp src/Gfx/*.cpp src/Scene/*.cpp src/Render/*.cpp src/Demo/*.cpp
  src/Platform/*.cpp src/App/*Web.cpp)

# What needs a library the web has not (Lua, SDL, EGL, libpng, libjpeg,
# libsndfile, libopenmpt, soxr, kissfft, expat, sockets, inotify) or a
# second thread, and what only the native player does (reading demo.lua,
# live development, playing the music itself, reading frames back for a
# capture, writing scene, archive and sync files). Where a web file stands in for one, it is named after it with
# "Web" added.
set(ASTER_NATIVE_ONLY
  Gfx/EffectScript Gfx/FrameReadback
  Scene/SkinLoopsSse2 Scene/AnimWriter Scene/MrzWriter
  Resource/AudioDecoder Resource/DemoFolder Resource/ImageDecodeAhead Resource/ImageJpeg Resource/ImagePng
  Resource/ModuleDecoder Resource/MusicWavWriter Resource/PngWriter Resource/ScriptHost Resource/ScriptRandom
  Resource/ScriptSandbox Resource/StreamDecoder Resource/StreamFile Resource/StreamResampler
  Resource/SyncDocument Resource/SyncDocumentWriter Resource/ArchiveWriter
  Demo/DemoClock Demo/DemoContextFolder Demo/DemoLoad Demo/DemoReload Demo/DemoStart Demo/DemoSync Demo/Music
  Demo/MusicClock Demo/MusicFft Demo/MusicLookup Demo/MusicScan Demo/MusicStream Demo/SyncEditorLink
  Platform/AudioDevice Platform/CoreWindow Platform/ExeFolder Platform/FileDialog Platform/FolderWatcher
  Platform/HeadlessWindow Platform/HugePageHeap Platform/Interrupt Platform/TcpClient Platform/VirtualKeys)
foreach(name ${ASTER_NATIVE_ONLY})
  list(FILTER ASTER_WEB_SOURCES EXCLUDE REGEX "src/${name}\\.cpp$")
endforeach()

add_library(aster_web STATIC ${ASTER_WEB_SOURCES})
target_include_directories(aster_web PUBLIC src)
target_include_directories(aster_web SYSTEM PRIVATE /usr/include/stb)
target_compile_options(aster_web PUBLIC -Wall -Wextra)
target_compile_definitions(aster_web PUBLIC ASTER_VERSION="${PROJECT_VERSION}")

add_executable(player src/App/PlayerWeb.cpp)
target_link_libraries(player PRIVATE aster_web)
target_link_options(player PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=AsterPlayer -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,HEAPU8,HEAPF32)
