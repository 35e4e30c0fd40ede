#pragma once
// A sales order's picked items brought into a new internal control: the
// order's header, one item per picked row at its quantity to bill (with its
// lot), the discount the picker's totals leave and the order's freight, and
// the due dates of the real total; all in one transaction.
#include "internal_control/itens_controle_interno.h"

#include <QList>

namespace db {
class MemoryTable;
}

struct LinhaImportacaoCI {
    int pedido = 0, seq = 0, produto = 0, lote = 0;
    QString descricao, unidade, referencia, embalado;
    double quantidadeAFaturar = 0, valor = 0, total = 0, valorFrete = 0, comissao = 0;
};
// The picked rows of the order picker's list (REGISTRO_SELECIONADO "2"),
// each total brought to the row's quantity to bill.
QList<LinhaImportacaoCI> LinhasImportacaoCI(db::MemoryTable& escolhidos);

struct ResultadoImportacaoCI {
    int numero = 0;   // the document made; 0 when refused
    QString mensagem; // the refusal, naming the item
};
// numero: the number wanted (0 or a stored one: the next number).
ResultadoImportacaoCI ImportarPedidoVendaCI(const db::Database& banco, int empresa, int numero,
                                            const QList<LinhaImportacaoCI>& linhas,
                                            const ParametrosItemControleInterno& p, ModoParcelas modo, int usuario,
                                            int serieNota, const QDate& hoje);
// An internal control item already comes from the order.
bool PedidoJaImportadoCI(db::Transaction& tr, int empresa, int pedido);
