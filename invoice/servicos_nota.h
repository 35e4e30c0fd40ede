#pragma once
// The service items of a sales invoice (IT_NOTA_SERVICO) without widgets:
// the choice of the service, its total, ISS and margin, and the header
// totals it moves, as one step of the invoice's transaction.
#include "platform/db/transaction.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace servicos_nota {

// Every stored column of IT_NOTA_SERVICO, in the table's order.
const QStringList& colunas();

// The PRODUTO row of a service.
struct ProdutoServico {
    int codigo = 0;
    QString descricao, unidade, tipoProduto, inativo, referencia, classificacao;
    QString natureza, naturezaEntrada;
    double precoVenda = 0, precoCusto = 0, iss = 0;
    int legislacao = 0;
};
std::optional<ProdutoServico> LerProdutoServico(db::Transaction& tr, int empresa, int codigo);

// The code typed in the first column ("0" + text): an active product of
// type "2" fills the row, anything else clears it. The message to show
// (empty when accepted or when no product has the code).
QString EscolherServicoCodigo(db::Transaction& tr, int empresa, QVariantMap& servico, const QString& texto);
// The code chosen in the product lookup (0: nothing chosen, the row stays):
// services only, as by a typed code, with the ISS rate of the register.
QString EscolherServicoPesquisa(db::Transaction& tr, int empresa, QVariantMap& servico, int codigo);
// Leaving the first column: every service but the free-text one (code 1)
// takes its register's description, unit, ISS rate, price and
// classification; the quantity starts at 1 and the nature is the product's
// (the entry nature on an own entry invoice) for a row without one, else the
// header's.
void SairColunaServico(db::Transaction& tr, int empresa, QVariantMap& servico, const QString& naturezaCabecalho,
                       bool notaEntrada);
// Quantity or value changed: TOTAL = VALOR x QUANTIDADE, two decimals.
void CalcularTotalServico(QVariantMap& servico);

// What the save computes of a row from its product and legislation
// (legislacao 0: none): total, ISS whenever the rate is above 0, cost and
// margin (cost x quantity).
struct LegislacaoServico {
    int codigo = 0;
    QString descricao, observacao;
    // The header nature bears ICMS ("2"): only then does the service bear ISS.
    bool incideIcms = false;
};
void CalcularServico(QVariantMap& servico, const ProdutoServico& produto, const LegislacaoServico& legislacao);

// The header totals a service moves: BASE_ISS, VALOR_ISS, TOTAL_SERVICO
// and the invoice TOTAL.
struct TotaisServico {
    double baseIss = 0, valorIss = 0, totalServico = 0, total = 0;
};
// The header's totals moved from what the row added when stored
// (`anterior`, empty for a new row) to what it adds now; two decimals.
TotaisServico TotaisPendentesServico(const TotaisServico& cabecalho, const QVariantMap& atual,
                                     const QVariantMap& anterior);

// ---- On the database, in the invoice's transaction ----
std::optional<QVariantMap> LerServicoNota(db::Transaction& tr, int empresa, int serie, int numero, int seq);
int ProximoSeqServicoNota(db::Transaction& tr, int empresa, int serie, int numero);

// The save's first step (nothing written): false when the service's product
// does not exist (the row is not kept).
bool PrepararServicoNota(db::Transaction& tr, int empresa, int serie, int numero, QVariantMap& servico);
// The save's second step: the header totals moved by the difference from
// `anterior` (the stored row, empty for a new one).
TotaisServico LancarServicoNota(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& servico,
                                const QVariantMap& anterior);
// What a stored row added to the header comes out of it.
TotaisServico EstornarServicoNota(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& gravado);
// After the row is stored: the refusal of the legislation limit (empty:
// accepted). The product items' legislations are the ones counted.
QString ConferirLegislacoesServico(db::Transaction& tr, int empresa, int serie, int numero);

struct ResultadoServicoNota {
    bool gravado = false;
    QString mensagem;      // a refusal to show
    TotaisServico totais{};
};
// The whole save under one savepoint of `trnota`, committed retaining. A
// service whose product is missing, or that breaks the legislation limit,
// leaves row and header as they were. On success `servico` holds what was
// stored (SEQ of a new row included).
ResultadoServicoNota GravarServicoNota(db::Transaction& trnota, int empresa, int serie, int numero,
                                       QVariantMap& servico);
// The delete: the stored values out of the header, the row gone; committed
// retaining.
ResultadoServicoNota ExcluirServicoNota(db::Transaction& trnota, int empresa, int serie, int numero, int seq);

} // namespace servicos_nota
