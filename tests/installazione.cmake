# cmake --install into a temporary prefix must install exactly the expected
# files; the corpus generator only with --component mkcorpus. Run as cmake -P
# with BUILD (the build directory), SCRATCH (a directory to install into),
# VCV (whether vcv is built) and PAGINE (whether the manual pages are made).
set(attesi bin/durate bin/energia share/doc/vcv/LICENSE share/doc/vcv/README.md
           share/doc/vcv/changelog.gz share/doc/vcv/copyright)
set(pagine durate energia)
if(VCV)
  list(APPEND attesi bin/vcv share/bash-completion/completions/vcv)
  list(APPEND pagine vcv vcv-confronta vcv-esporta vcv-importa vcv-mostra vcv-riepilogo
       vcv-segmenta vcv-tabella vcv-verifica)
endif()
if(PAGINE)
  foreach(p ${pagine})
    list(APPEND attesi share/man/man1/${p}.1.gz)
  endforeach()
endif()
list(SORT attesi)

function(installa prefisso)
  file(REMOVE_RECURSE ${prefisso})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefisso} ${ARGN}
                  RESULT_VARIABLE esito OUTPUT_QUIET)
  if(NOT esito EQUAL 0)
    message(FATAL_ERROR "cmake --install ${ARGN} failed: ${esito}")
  endif()
  file(GLOB_RECURSE trovati LIST_DIRECTORIES false RELATIVE ${prefisso} ${prefisso}/*)
  list(SORT trovati)
  set(trovati ${trovati} PARENT_SCOPE)
endfunction()

installa(${SCRATCH}/tutto)
if(NOT trovati STREQUAL attesi)
  message(FATAL_ERROR "installed:\n  ${trovati}\nexpected:\n  ${attesi}")
endif()
if(VCV)
  installa(${SCRATCH}/generatore --component mkcorpus)
  if(NOT trovati STREQUAL "bin/mkcorpus")
    message(FATAL_ERROR "--component mkcorpus installed: ${trovati}")
  endif()
endif()
file(REMOVE_RECURSE ${SCRATCH})
