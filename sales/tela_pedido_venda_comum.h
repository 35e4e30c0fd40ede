#pragma once
// What the parts of the general order screen share.
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"

#include <QString>
#include <QStringList>

class GradeDetalhe;
namespace db {
class Transaction;
}

namespace pedidovenda {

// The screen name of both order screens: access, screen code and history.
inline const QString telaPedido = QStringLiteral("frmmov_pedido_venda");
// A flag column is on ("2").
inline bool sim(const QString& v)
{
    return v.trimmed() == QLatin1String("2");
}

// The production lots of a product reference (Tfrmcons_lote_producao): the
// chosen lot number in codigo.
inline RespostaPesquisa PesquisarLoteProducao(const QString& referencia)
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXREFERENCIA_LOTE");
    pedido.texto = referencia;
    pedido.filtro.condicoes << CondicaoPesquisa{QStringLiteral("REFERENCIA"), QStringLiteral("="), referencia};
    return Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_lote_producao"), nullptr, true); });
}

// Leaving the lot column of an item grid (its PRODUTO and LOTE columns): the
// lot cleared when the product keeps none, asked for when it keeps lots and
// the lot does not exist ("Sim" puts the cursor back: false), refused for
// another reference (told, the row's edit dropped: false).
bool SairColunaLoteItem(GradeDetalhe& grade, db::Transaction& tr, int empresa);

} // namespace pedidovenda
