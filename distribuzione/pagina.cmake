# Writes one manual page from a program's own --help and --version with
# help2man. Run as cmake -P with:
#   HELP2MAN   the converter
#   PROGRAMMA  the built program
#   COMANDO    a subcommand of it, or empty
#   NOME       the page's name (vcv-importa)
#   DESCRIZIONE the line under NAME
#   INCLUSO    a help2man include file, or empty
#   USCITA     the page to write
set(aiuto "--help")
if(COMANDO)
  set(aiuto "${COMANDO} --help")
endif()
set(opzioni --no-info --no-discard-stderr "--name=${DESCRIZIONE}" "--help-option=${aiuto}"
            --version-option=--version --section=1)
if(INCLUSO)
  list(APPEND opzioni "--include=${INCLUSO}")
endif()
# The helps are UTF-8 (the vowels' letters, the doubt's ±): help2man reads
# and writes them as such only in a UTF-8 locale.
list(APPEND opzioni --locale=C.UTF-8)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${HELP2MAN} ${opzioni} ${PROGRAMMA}
                OUTPUT_VARIABLE pagina
                RESULT_VARIABLE esito ERROR_VARIABLE errori)
if(NOT esito EQUAL 0)
  message(FATAL_ERROR "help2man ${PROGRAMMA} ${aiuto}: ${errori}")
endif()
# help2man names the page after the program; a subcommand's page is named
# as git names its own, vcv-importa.
get_filename_component(programma ${PROGRAMMA} NAME)
string(TOUPPER ${programma} maiuscolo)
string(TOUPPER ${NOME} titolo)
string(REGEX REPLACE "\\.TH \"?${maiuscolo}\"? " ".TH ${titolo} " pagina "${pagina}")
string(REPLACE "\n${programma} \\- " "\n${NOME} \\- " pagina "${pagina}")
file(WRITE ${USCITA} "${pagina}")
