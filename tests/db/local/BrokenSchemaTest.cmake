# Runs the local-database build on the real schema followed by a broken SQL
# file, with outputs of an earlier build already in place. The build must
# fail, name the broken file, carry the engine's error text, and leave no
# ACOES.FDB or ACOES.fbk behind.
#
#   cmake -DBUILD_SCRIPT=... -DISQL=... -DGBAK=... -DOUTPUT_DIR=...
#         -DSCHEMA=<schema.sql> -DBROKEN=<broken.sql> -P BrokenSchemaTest.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${OUTPUT_DIR}")
file(MAKE_DIRECTORY "${OUTPUT_DIR}")
file(WRITE "${OUTPUT_DIR}/ACOES.FDB" "saída antiga")
file(WRITE "${OUTPUT_DIR}/ACOES.fbk" "saída antiga")

execute_process(
  COMMAND "${CMAKE_COMMAND}" -DISQL=${ISQL} -DGBAK=${GBAK} -DOUTPUT_DIR=${OUTPUT_DIR}
          -P "${BUILD_SCRIPT}" -- "${SCHEMA}" "${BROKEN}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
set(output "${out}${err}")
message(STATUS "Saída do script:\n${output}")

# CMake wraps long messages at blanks; compare on one line.
string(REGEX REPLACE "[ \n]+" " " flat "${output}")
set(problems)
if(rc EQUAL 0)
  list(APPEND problems "o script terminou com 0")
endif()
string(FIND "${flat}" "o arquivo SQL ${BROKEN} falhou" at)
if(at EQUAL -1)
  list(APPEND problems "a mensagem não nomeia ${BROKEN}")
endif()
string(FIND "${flat}" "${SCHEMA} falhou" at)
if(NOT at EQUAL -1)
  list(APPEND problems "a mensagem culpa ${SCHEMA}, que está correto")
endif()
# The engine's own words: the unknown type of the broken statement.
if(NOT flat MATCHES "Erro do Firebird: .*INTEIRO does not exist")
  list(APPEND problems "a mensagem não traz o erro do Firebird")
endif()
foreach(stale ACOES.FDB ACOES.fbk)
  if(EXISTS "${OUTPUT_DIR}/${stale}")
    list(APPEND problems "${stale} ficou na pasta de saída")
  endif()
endforeach()

if(problems)
  string(JOIN "; " text ${problems})
  message(FATAL_ERROR "Falha esperada não aconteceu como devia: ${text}")
endif()
