# Embeds the product version into an executable, in an ELF section that
# ProductVersionText reads back from the file.
set(VORMEL_VERSION_SOURCE ${CMAKE_BINARY_DIR}/generated/ProductVersion.cpp)
math(EXPR VORMEL_VERSION_MS "(${PROJECT_VERSION_MAJOR} << 16) | ${PROJECT_VERSION_MINOR}")
math(EXPR VORMEL_VERSION_LS "(${PROJECT_VERSION_PATCH} << 16) | ${PROJECT_VERSION_TWEAK}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProductVersion.cpp.in ${VORMEL_VERSION_SOURCE} @ONLY)

function(vormel_embed_version target)
  target_sources(${target} PRIVATE ${VORMEL_VERSION_SOURCE})
endfunction()
