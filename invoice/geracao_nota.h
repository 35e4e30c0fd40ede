#pragma once
// The checks an invoice must pass before it is handed to the electronic
// invoice companion, without widgets: an ordered list of (condition, message,
// tab, field), the first failure wins.
#include "platform/db/transaction.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace geracao_nota {

// The chart-of-accounts row of the header's PLANO_CONTAS.
struct ContaPlano {
    QString cadastro, descricao, tipo, tipoLancamentoFinanceiro;
};

struct DadosGeracao {
    QVariantMap nota;                 // NOTA columns by name
    QString dataEntradaScan;          // the contingency-entry date as typed (dd/mm/yyyy)
    bool caminhoEletronico = false;   // UTILIZA_NFE and the electronic series
    bool obrigaPlaca = false;         // OBRIGA_PLACA_NFE
    bool usaCentroCusto = false;      // USA_CENTRO_CUSTO_FINANCEIRO
    bool clienteInterestadual = false;
    bool itemUsaReferenciada = false; // some item's nature has USA_NOTA_FISCAL_REFERENCIADA
    int referenciadas = 0;
    int itens = 0;
    bool geraFaturamentoOperacional = false; // the header's nature
    std::optional<ContaPlano> plano;
    QStringList itensComissaoZerada;  // "PRODUTO - DESCRICAO" of items whose commission is 0
};

// Where the user is sent: the message (empty after a question answered
// "&Sim"), the tab to show (empty: the current one) and the field (a NOTA
// column, or "IT_NOTA" for the item grid).
struct FalhaGeracao {
    QString mensagem, aba, campo;
};

// ValidaGeracaoXml: nothing when the invoice may be handed over. `confirmar`
// answers the commission and volume questions ("&Sim" = true).
std::optional<FalhaGeracao> ValidaGeracaoXml(const DadosGeracao& d,
                                             const std::function<bool(const QString&)>& confirmar);

// Reads what the checks need of an invoice.
DadosGeracao LerDadosGeracao(db::Transaction& tr, int empresa, int serie, int numero,
                             const QString& dataEntradaScan);
// The same over a header not stored yet (the values on the screen).
DadosGeracao LerDadosGeracao(db::Transaction& tr, int empresa, int serie, int numero, const QString& dataEntradaScan,
                             const QVariantMap& cabecalho);

} // namespace geracao_nota
