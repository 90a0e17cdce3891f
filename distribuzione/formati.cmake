# Writes the section-5 manual page of the file formats, vcv-formati.5, from
# docs/formati.md, so that the page and the document never differ. The
# Markdown it reads is the document's own: "# " for the title, "## " for a
# section, paragraphs, "- " items (their lines indented by two), tables
# ("| a | b |" rows under a "|---|" line) and `code`. Run as cmake -P with:
#   DOCUMENTO  docs/formati.md
#   VERSIONE   the version, for the page's footer
#   USCITA     the page to write
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${DOCUMENTO} righe ENCODING UTF-8)
string(ASCII 31 separatore)

# `x` in bold; a backslash, and a dot or quote that would start a request,
# escaped as roff wants them.
function(in_roff testo risultato)
  string(REPLACE "\\" "\\e" testo "${testo}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" testo "${testo}")
  string(REGEX REPLACE "`([^`]*)`" "\\\\fB\\1\\\\fR" testo "${testo}")
  string(REPLACE "-" "\\-" testo "${testo}")
  set(${risultato} "${testo}" PARENT_SCOPE)
endfunction()

set(pagina "")
set(intestazione "")
foreach(riga IN LISTS righe)
  if(riga MATCHES "^# (.*)$")
    string(APPEND pagina ".TH VCV-FORMATI 5 \"\" \"vcv ${VERSIONE}\" \"File Formats\"\n")
    string(APPEND pagina ".SH NAME\nvcv-formati \\- ")
    in_roff("${CMAKE_MATCH_1}" titolo)
    string(APPEND pagina "${titolo}: .KEY, .SIG, .FFT, .DUR and Energie.txt\n.SH DESCRIPTION\n")
  elseif(riga MATCHES "^## (.*)$")
    string(TOUPPER "${CMAKE_MATCH_1}" sezione)
    in_roff("${sezione}" sezione)
    string(APPEND pagina ".SH \"${sezione}\"\n")
    set(intestazione "")
  elseif(riga MATCHES "^\\|[-|: ]*$")
    # the line under a table's heading
  elseif(riga MATCHES "^\\|(.*)\\|$")
    # A row: its cells between the bars (a semicolon in one kept apart from
    # the list's own).
    string(REPLACE ";" "${separatore}" celle "${CMAKE_MATCH_1}")
    string(REPLACE "|" ";" celle "${celle}")
    set(pulite "")
    foreach(cella IN LISTS celle)
      string(STRIP "${cella}" cella)
      string(REPLACE "${separatore}" "\\;" cella "${cella}")
      list(APPEND pulite "${cella}")
    endforeach()
    if(intestazione STREQUAL "")
      set(intestazione "${pulite}")
    else()
      # The first cell as the item's tag, the others after it, each but the
      # second under its column's name.
      list(GET pulite 0 prima)
      in_roff("${prima}" prima)
      string(APPEND pagina ".TP\n\\fB${prima}\\fR\n")
      list(LENGTH pulite quante)
      math(EXPR ultima "${quante} - 1")
      set(resto "")
      foreach(k RANGE 1 ${ultima})
        list(GET pulite ${k} cella)
        if(NOT cella STREQUAL "")
          list(GET intestazione ${k} nome)
          if(k EQUAL 1)
            string(APPEND resto "${cella}")
          else()
            string(APPEND resto "; ${nome}: ${cella}")
          endif()
        endif()
      endforeach()
      in_roff("${resto}" resto)
      string(APPEND pagina "${resto}\n")
    endif()
  elseif(riga MATCHES "^- (.*)$")
    in_roff("${CMAKE_MATCH_1}" voce)
    string(APPEND pagina ".IP \\(bu 2\n${voce}\n")
  elseif(riga STREQUAL "")
    string(APPEND pagina ".PP\n")
    set(intestazione "")
  else()
    string(STRIP "${riga}" testo)
    in_roff("${testo}" testo)
    string(APPEND pagina "${testo}\n")
  endif()
endforeach()
string(APPEND pagina ".SH \"SEE ALSO\"\n.BR durate (1),\n.BR energia (1),\n.BR vcv (1)\n")
file(WRITE ${USCITA} "${pagina}")
