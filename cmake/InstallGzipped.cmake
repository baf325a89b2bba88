# InstallGzipped.cmake: qel_install_gzipped(FILE DESTINATION) compresses FILE into the build tree
# at build time and installs FILE.gz, as Debian wants manual pages and changelogs: `gzip -9n`,
# which keeps neither the name nor the time, so the bytes depend on the contents alone.
find_program(QEL_GZIP gzip REQUIRED)

function(qel_install_gzipped file destination)
  get_filename_component(source ${file} ABSOLUTE)
  get_filename_component(name ${file} NAME)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${QEL_GZIP} -9n -c ${source} > ${output}
                     DEPENDS ${source} VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION ${destination})
endfunction()
