# The browser build's libraries, built by scripts/web.sh into its prefix
# (passed as CMAKE_PREFIX_PATH) under the names the native build uses.
find_package(box2d REQUIRED)
find_package(SDL2 REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(SDL2_mixer REQUIRED)
# Its PNG comes from the bundled stb_image, yet its config still asks for libpng.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED)
foreach(lib SDL2_ttf SDL2_mixer SDL2_image)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()
# Header-only; web.sh copies Debian's headers into the prefix, away from the
# host's /usr/include.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${DROPGAME_WEB_PREFIX}/include)
# The store is kept by the page in IndexedDB (engine/web/KeyValueStoreWeb.cpp).
add_library(SQLite::SQLite3 INTERFACE IMPORTED)

# Tail calls: the tasks' symmetric transfer between coroutines needs them on
# wasm (every current browser has them: Chrome 112, Firefox 121, Safari 18.2).
add_compile_options(-fwasm-exceptions -mtail-call)
add_link_options(-fwasm-exceptions -mtail-call)
# libqrencode, built from Debian's sources like the others (scripts/web.sh).
add_library(qrencode::qrencode INTERFACE IMPORTED)
target_include_directories(qrencode::qrencode INTERFACE ${DROPGAME_WEB_PREFIX}/include)
target_link_libraries(qrencode::qrencode INTERFACE ${DROPGAME_WEB_PREFIX}/lib/libqrencode.a)
