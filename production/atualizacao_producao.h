#pragma once
// The production tables' upgrade steps for databases made before them.
#include "services/passos_atualizacao.h"

// Drawing codes became text: DESENHO.CADASTRO and PRODUTO_DESENHO.DESENHO
// turn from integers into VARCHAR(10), keeping every stored code (as its
// digits) and the keys they are part of.
PassoAtualizacao PassoDesenhoCodigoTexto();

// Sales-order links of production orders deleted before the header took
// them along are removed, freeing those sales orders.
PassoAtualizacao PassoVinculosOrdemProducaoExcluida();

// Sector and cut rows of production orders deleted before the header took
// them along are removed: the next order given the number would show them.
PassoAtualizacao PassoSetoresCortesOrdemProducaoExcluida();

// A production lot holds any product's reference (LOTE.REFERENCIA from 18
// to 20 characters).
PassoAtualizacao PassoReferenciaLote();

void RegistrarAtualizacaoProduction();
