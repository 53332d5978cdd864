# Fails when the program file PROGRAMA holds any of Velbrook's windows or its
# pictures: the main window, the splash, the wait boxes, the sign-in dialog or
# the compiled-in resource file.
#   cmake -DPROGRAMA=<file> -P VerificaSimbolos.cmake
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -C ${PROGRAMA} OUTPUT_VARIABLE simbolos RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm falhou em ${PROGRAMA}")
endif()
set(proibidos TfrmMenuPrincipal TfrmAbertura TfrmMensagem TfrmSenhaUsuario qInitResources_Velbrook)
set(achados "")
foreach(nome IN LISTS proibidos)
  string(FIND "${simbolos}" "${nome}" posicao)
  if(posicao GREATER -1)
    list(APPEND achados ${nome})
  endif()
endforeach()
if(achados)
  message(FATAL_ERROR "${PROGRAMA} contém: ${achados}")
endif()
message(STATUS "${PROGRAMA}: sem janelas nem imagens do Velbrook")
