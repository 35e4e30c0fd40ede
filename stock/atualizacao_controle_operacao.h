#pragma once
// The goods-operation tables' upgrade steps for databases made before them.
#include "services/passos_atualizacao.h"

// The controlled invoice's series became text (a purchase series may hold
// letters): CONTROLE_OPERACAO_MERCADORIA.SERIE and
// IT_CONTROLE_OPERACAO_MERCADORIA.SERIE turn from integers into
// VARCHAR(5), keeping every stored row (the series as its digits).
PassoAtualizacao PassoSerieTextoControleOperacao();

// The customer requisition's item reference holds any material's reference
// (IT_REQUISICAO_MATERIAL_CLIENTE.REFERENCIA from 18 to 20 characters).
PassoAtualizacao PassoReferenciaItemRequisicaoCliente();

// Product entry and issue lines record whether their save moved the bar
// code's own balance (CODIGO_BARRA_LANCADO). Lines stored before take the
// company's switch of the day of the upgrade, which they were undone by
// until then.
PassoAtualizacao PassoCodigoBarraLancadoLinhasEstoque();

void RegistrarAtualizacaoStock();
