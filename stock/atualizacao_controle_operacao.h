#pragma once
// The goods-operation tables' upgrade steps for databases made before them.
#include "maintenance/atualizacao_esquema.h"

// The controlled invoice's series became text (a purchase series may hold
// letters): CONTROLE_OPERACAO_MERCADORIA.SERIE and
// IT_CONTROLE_OPERACAO_MERCADORIA.SERIE turn from integers into
// VARCHAR(5), keeping every stored row (the series as its digits).
PassoAtualizacao PassoSerieTextoControleOperacao();

void RegistrarAtualizacaoStock();
