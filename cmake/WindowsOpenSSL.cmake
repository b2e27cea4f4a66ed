# OpenSSL on Windows is a pair of DLLs (libcrypto-3.dll, libssl-3.dll) that
# our DLLs and programs import, so that a process holds one OpenSSL and an
# OpenSSL update replaces two files (docs/windows.md). Their import libraries
# are what find_package(OpenSSL) finds; the DLLs are in the bin folder beside
# them (scripts/windows/openssl.sh builds that layout).
#
# Here the DLLs are copied into the build's bin folder, where Windows finds
# them for our test programs, and installed beside our DLLs with OpenSSL's
# licence. Sets QUARTO_OPENSSL_CRYPTO_DLL and QUARTO_OPENSSL_SSL_DLL to the
# DLLs' file names (the export checks want our DLLs to import them).
find_package(OpenSSL REQUIRED)

get_filename_component(quarto_openssl_lib_dir ${OPENSSL_CRYPTO_LIBRARY} DIRECTORY)
get_filename_component(quarto_openssl_root ${quarto_openssl_lib_dir} DIRECTORY)
if(NOT OPENSSL_CRYPTO_LIBRARY MATCHES "\\.dll\\.a$" OR NOT OPENSSL_SSL_LIBRARY MATCHES "\\.dll\\.a$")
  message(FATAL_ERROR "OpenSSL for Windows must be the DLL build with import libraries "
    "(scripts/windows/openssl.sh); found ${OPENSSL_CRYPTO_LIBRARY} and ${OPENSSL_SSL_LIBRARY}")
endif()

set(QUARTO_OPENSSL_DLLS "")
foreach(part crypto ssl)
  file(GLOB dll ${quarto_openssl_root}/bin/lib${part}-*.dll)
  list(LENGTH dll count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one lib${part}-*.dll in ${quarto_openssl_root}/bin, found: ${dll}")
  endif()
  get_filename_component(name ${dll} NAME)
  string(TOUPPER ${part} upper)
  set(QUARTO_OPENSSL_${upper}_DLL ${name})
  list(APPEND QUARTO_OPENSSL_DLLS ${dll})
endforeach()

file(COPY ${QUARTO_OPENSSL_DLLS} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
install(FILES ${QUARTO_OPENSSL_DLLS} DESTINATION bin COMPONENT runtime)
if(EXISTS ${quarto_openssl_root}/LICENSE.txt)
  install(FILES ${quarto_openssl_root}/LICENSE.txt DESTINATION share/doc/openssl
    COMPONENT runtime)
endif()
if(EXISTS ${quarto_openssl_root}/VERSION)
  file(STRINGS ${quarto_openssl_root}/VERSION QUARTO_OPENSSL_SOURCE_VERSION LIMIT_COUNT 1)
  install(FILES ${quarto_openssl_root}/VERSION DESTINATION share/doc/openssl COMPONENT runtime)
endif()
