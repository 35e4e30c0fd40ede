#pragma once
// The hand-back between the import pickers and the screens that bill their
// rows: the kind chosen in the option dialog, whether a picker handed rows
// back, the rows themselves (every row of the picker's list, marked or not,
// REGISTRO_SELECIONADO "2" = chosen), the sales orders chosen and the title
// remark they suggest. A caller starts each pick with IniciarSelecao, so
// rows of an earlier pick never reach the next import.
#include "platform/db/memory_table.h"

#include <QList>
#include <QString>
#include <memory>

namespace importacao {

// OpcaoImportacao values.
inline const QString OpcaoPedidoVenda = QStringLiteral("Pedido Venda");
inline const QString OpcaoControleInterno = QStringLiteral("Controle Interno");
inline const QString OpcaoRemessa = QStringLiteral("Remessa");
inline const QString OpcaoDevolucao = QStringLiteral("Devolucao");

// The kind chosen in the option dialog; empty when it was left without one.
QString OpcaoImportacao();
void DefinirOpcaoImportacao(const QString& opcao);

// Before a picker opens: nothing handed back yet.
void IniciarSelecao();
// A picker's "Importar": the list (its index and filter dropped) becomes the
// handed-back rows, and ImportacaoDocumento turns true.
void EntregarSelecao(std::shared_ptr<db::MemoryTable> lista);
// ImportacaoDocumento: a picker handed rows back since IniciarSelecao.
bool ImportacaoDocumento();
// RegistrosSelecionados as handed back, unfiltered (null when none).
std::shared_ptr<db::MemoryTable> RegistrosSelecionados();
// The caller's view of the pick: the handed-back rows filtered to the chosen
// ones, on the first; null when nothing was handed back.
std::shared_ptr<db::MemoryTable> RegistrosEscolhidos();
// True for a row marked as chosen.
bool RegistroMarcado(const db::RecordSet& linhas);
// A click on a picker row's mark (0-based): chosen or not; a row without a
// document number stays as it is.
void AlternarMarcaRegistro(db::MemoryTable& lista, int linha);
// Every row of a picker chosen or not, the cursor back on the first.
void MarcarTodosRegistros(db::MemoryTable& lista, bool marcar);

// PedidosSelecionados: the distinct order numbers of the last pick, ascending.
QList<int> PedidosSelecionados();
void DefinirPedidosSelecionados(const QList<int>& pedidos);

// ObservacaoTitulo: the remark the next titles of the invoice being imported
// take; cleared when that invoice is left.
QString ObservacaoTitulo();
void DefinirObservacaoTitulo(const QString& texto);
void LimparObservacaoTitulo();

} // namespace importacao
