# cmake -DSAIDA=<file.cpp> -DLOCAL=<schema.sql> -DCENTRAL=<schema.sql> -P TamanhosColunas.cmake
# Writes the characters each text column of the schemas holds, so that the
# program's fields and searches take their limits from the one place that
# makes the tables. A column line reads "<NAME> VARCHAR(<n>)" or
# "<name> CHAR(<n>)" inside "CREATE TABLE <table> (" ... ")"; every other type
# (numbers, dates, TEXT, BLOB) has no character limit and is left out.
if(NOT SAIDA OR NOT LOCAL OR NOT CENTRAL)
  message(FATAL_ERROR "TamanhosColunas.cmake: SAIDA, LOCAL e CENTRAL são obrigatórios")
endif()
set(ESQUEMAS "${LOCAL}" "${CENTRAL}")

set(linhas_saida "")
set(qtd 0)
foreach(esquema IN LISTS ESQUEMAS)
  file(READ "${esquema}" texto)
  # One list item per line; the statements' own ";" must not split a line.
  string(REPLACE ";" " " texto "${texto}")
  string(REPLACE "\r" "" texto "${texto}")
  string(REPLACE "\n" ";" linhas "${texto}")
  set(tabela "")
  foreach(linha IN LISTS linhas)
    string(REGEX REPLACE "--.*$" "" linha "${linha}")
    if(linha MATCHES "^[ \t]*CREATE[ \t]+TABLE[ \t]+([A-Za-z0-9_]+)")
      set(tabela "${CMAKE_MATCH_1}")
    elseif(tabela AND linha MATCHES "^[ \t]*\\)")
      set(tabela "")
    elseif(tabela AND linha MATCHES "^[ \t]*([A-Za-z0-9_]+)[ \t]+(VARCHAR|CHAR|varchar|char)[ \t]*\\([ \t]*([0-9]+)[ \t]*\\)")
      string(APPEND linhas_saida "    {u\"${tabela}.${CMAKE_MATCH_1}\", ${CMAKE_MATCH_3}},\n")
      math(EXPR qtd "${qtd} + 1")
    endif()
  endforeach()
endforeach()
if(qtd EQUAL 0)
  message(FATAL_ERROR "TamanhosColunas.cmake: nenhuma coluna de texto em ${ESQUEMAS}")
endif()

set(conteudo "// Made by the build from the schema files (db/TamanhosColunas.cmake).\n")
string(APPEND conteudo "#include \"core/data/TamanhosColunas.h\"\n\n")
string(APPEND conteudo "const TTamanhoColuna kTamanhosColunasEsquema[] = {\n${linhas_saida}};\n")
string(APPEND conteudo "const int kQtdTamanhosColunasEsquema = ${qtd};\n")
# Rewritten only when it changes, so an unchanged schema recompiles nothing.
if(EXISTS "${SAIDA}")
  file(READ "${SAIDA}" anterior)
  if(anterior STREQUAL conteudo)
    return()
  endif()
endif()
file(WRITE "${SAIDA}" "${conteudo}")
