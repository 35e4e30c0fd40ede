#pragma once
// The internal control's steps of the recorded schema upgrade.
#include "services/passos_atualizacao.h"

// Occurrences of receivable titles no longer stored, left by purges of
// internal control documents that deleted the titles but not them: a title
// reusing the key would take them over.
PassoAtualizacao PassoOcorrenciasSemTitulo();

void RegistrarAtualizacaoInternalControl();
