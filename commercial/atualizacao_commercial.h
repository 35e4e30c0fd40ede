#pragma once
// Upgrade steps of the representatives' tables.
#include "maintenance/atualizacao_esquema.h"

// The representative's line of business becomes free text.
PassoAtualizacao PassoRamoAtividadeRepresentante();
void RegistrarAtualizacaoCommercial();
