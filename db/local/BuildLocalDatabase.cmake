# Turns the local schema's SQL files into ACOES.FDB and its backup ACOES.fbk
# with the embedded engine (no server):
#
#   cmake -DISQL=<isql-fb> -DGBAK=<gbak> -DOUTPUT_DIR=<folder>
#         [-DPAGE_SIZE=8192] -P BuildLocalDatabase.cmake -- <file.sql>...
#
# The files run in the order given, each with bail-on-error. A failure stops
# with a message naming the SQL file and carrying the engine's error text, and
# leaves neither output behind: a half-built database must never look up to
# date to the next build, nor reach the installer.

cmake_minimum_required(VERSION 3.25)

foreach(required ISQL GBAK OUTPUT_DIR)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "BuildLocalDatabase.cmake: falta -D${required}=...")
  endif()
endforeach()
if(NOT DEFINED PAGE_SIZE)
  set(PAGE_SIZE 8192)
endif()

# The SQL files are the arguments after "--".
set(sql_files)
set(after_separator FALSE)
math(EXPR last_argument "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last_argument})
  if(after_separator)
    list(APPEND sql_files "${CMAKE_ARGV${i}}")
  elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
    set(after_separator TRUE)
  endif()
endforeach()
if(NOT sql_files)
  message(FATAL_ERROR "BuildLocalDatabase.cmake: nenhum arquivo SQL após \"--\"")
endif()

set(database "${OUTPUT_DIR}/ACOES.FDB")
set(backup "${OUTPUT_DIR}/ACOES.fbk")

# Indented lines keep their line breaks in CMake's error message.
function(indent text_var)
  if("${${text_var}}" STREQUAL "")
    set(${text_var} "(sem mensagem)")
  endif()
  string(REPLACE "\n" "\n  " indented "  ${${text_var}}")
  set(${text_var} "${indented}" PARENT_SCOPE)
endfunction()

# fail(<text>...): the pieces are joined into one message.
function(fail)
  file(REMOVE "${database}" "${backup}")
  string(JOIN "" text ${ARGV})
  message(FATAL_ERROR "${text}")
endfunction()

# The outputs of an earlier run go first, whatever happens next.
file(REMOVE "${database}" "${backup}")
file(MAKE_DIRECTORY "${OUTPUT_DIR}")

# Embedded engine: the lock files live in a folder of our own, and the
# attachment needs a user name but no password.
set(lock_dir "${OUTPUT_DIR}/firebird-lock")
file(MAKE_DIRECTORY "${lock_dir}")
set(ENV{FIREBIRD_LOCK} "${lock_dir}")
set(ENV{ISC_USER} SYSDBA)

# isql exits 0 after some failures; the engine's own words are checked too.
set(engine_error_pattern "Statement failed|SQLSTATE =|Dynamic SQL Error|unsuccessful metadata update|Use CONNECT or CREATE DATABASE")

# run_isql(<sql file> <what failed> [<database>])
function(run_isql sql_file what)
  execute_process(
    COMMAND "${ISQL}" -b -q -e -ch UTF8 -i "${sql_file}" ${ARGN}
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR "${out}\n${err}" MATCHES "${engine_error_pattern}")
    string(STRIP "${err}" engine_text)
    if(engine_text STREQUAL "")
      # Without an error stream, the end of the echo shows where it stopped.
      string(STRIP "${out}" engine_text)
      string(LENGTH "${engine_text}" length)
      if(length GREATER 2000)
        math(EXPR start "${length} - 2000")
        string(SUBSTRING "${engine_text}" ${start} -1 engine_text)
      endif()
    endif()
    indent(engine_text)
    fail("Falha ao gerar o banco local: ${what} (isql-fb terminou com ${rc}).\n"
         "Erro do Firebird:\n${engine_text}")
  endif()
endfunction()

# CREATE DATABASE needs the path inside the script.
string(REPLACE "'" "''" quoted_database "${database}")
set(create_script "${OUTPUT_DIR}/create_database.sql")
file(WRITE "${create_script}"
  "SET SQL DIALECT 3;\n"
  "SET NAMES UTF8;\n"
  "CREATE DATABASE '${quoted_database}' PAGE_SIZE ${PAGE_SIZE} DEFAULT CHARACTER SET UTF8;\n"
  "COMMIT;\n")
run_isql("${create_script}" "não foi possível criar ${database}")

foreach(sql_file IN LISTS sql_files)
  if(NOT EXISTS "${sql_file}")
    fail("Falha ao gerar o banco local: o arquivo SQL ${sql_file} não existe.")
  endif()
  run_isql("${sql_file}" "o arquivo SQL ${sql_file} falhou" "${database}")
endforeach()

execute_process(
  COMMAND "${GBAK}" -b "${database}" "${backup}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS "${backup}")
  string(STRIP "${out}\n${err}" engine_text)
  indent(engine_text)
  fail("Falha ao gerar o banco local: o backup de ${database} com gbak falhou "
       "(gbak terminou com ${rc}).\nErro do Firebird:\n${engine_text}")
endif()
