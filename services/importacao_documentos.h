#pragma once
// The hand-back between the import pickers and the screens that bill their
// rows: the kind chosen in the option dialog, whether a picker handed rows
// back, the rows themselves (every row of the picker's list, marked or not,
// REGISTRO_SELECIONADO "2" = chosen), the sales orders chosen and the title
// remark they suggest. A caller starts each pick with IniciarSelecao, so
// rows of an earlier pick never reach the next import.
#include "platform/db/memory_table.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QPair>
#include <QVariant>

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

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
// A picker's list: the mark of row `linha` (from 0) flipped, except on a row
// without a document (its `chave` column, NUMERO unless told, 0); every row
// marked or unmarked; whether any row is marked.
void AlternarMarcaRegistro(db::MemoryTable& lista, int linha, const QString& chave = QStringLiteral("NUMERO"));
void MarcarTodosRegistros(db::MemoryTable& lista, bool marcar);
bool ExisteRegistroMarcado(db::MemoryTable& lista);

// A picker's filter by customer and period: the refusal's message (dates not
// given, customer unknown), empty when the filter may run.
QString VerificarFiltroPeriodo(db::Transaction& tr, int empresa, const QDate& inicial, const QDate& final_,
                               int cliente);
// The bound values :C, :DI and :DF of that filter; emission is a timestamp,
// so the final day is taken whole (EMISSAO >= :DI AND EMISSAO < :DF).
QList<QPair<QString, QVariant>> ParametrosFiltroPeriodo(const QDate& inicial, const QDate& final_, int cliente);

// UtilizaPrecoCustoImportacao: the nature of the invoice importing
// remittances prices at cost (else at sale price); set before the picker opens.
bool UtilizaPrecoCustoImportacao();
void DefinirUtilizaPrecoCustoImportacao(bool custo);

// PedidosSelecionados: the distinct order numbers of the last pick, ascending.
QList<int> PedidosSelecionados();
void DefinirPedidosSelecionados(const QList<int>& pedidos);

// The return-invoice dialog's choice: the authorised invoice of a company of
// the installation to return (company, series, number), the customer and
// nature of the new invoice, and the source items as the dialog shows them
// (every IT_NOTA column, each with the nature chosen for it).
struct DevolucaoEscolhida {
    int empresaOrigem = 0;
    int serie = 0;
    int numero = 0;
    int cliente = 0;
    QString natureza;
    QList<QVariantMap> itens;
};
void EntregarDevolucao(const DevolucaoEscolhida& devolucao);
// Handed back since IniciarSelecao; nothing otherwise.
std::optional<DevolucaoEscolhida> DevolucaoEntregue();

// ObservacaoTitulo: the remark the next titles of the invoice being imported
// take; cleared when that invoice is left.
QString ObservacaoTitulo();
void DefinirObservacaoTitulo(const QString& texto);
void LimparObservacaoTitulo();

} // namespace importacao
