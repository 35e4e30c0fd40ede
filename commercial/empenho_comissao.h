#pragma once
// The commitment of representatives' commissions: the credited commissions
// of a period taken, marked committed under a commitment number and turned
// into one payable title of kind "CR" per supplier and month, in one
// transaction.
#include "commercial/regras_comissao.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <stdexcept>

namespace db {
class Database;
class Transaction;
}

// The entry states of the commitment screen.
enum class ModoEmpenho { Existente = 0, NovoAutomatico = 1, NovoEscolhido = 2 };

struct PedidoEmpenho {
    int empresa = 0;
    int numero = 0;   // the number shown; 0 or less: no header is written
    ModoEmpenho modo = ModoEmpenho::NovoAutomatico;
    QDate dataInicial, dataFinal;
    int vendedor = 0; // 0: every representative
    int diaVencimento = 0;
    double percentualIrpf = 0, valorMinimoIrpf = 0;
    QDate hoje;
    QString hora; // "hh:mm"
};

// A request the run refuses before writing anything; what() is the message.
class EmpenhoRecusado : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The passes of a run, in their order.
enum class PassoEmpenho { Fatura = 1, Liquidacao = 2, LiquidacaoIntegral = 3, PrimeiraParcela = 4 };
QString TextoPassoEmpenho(PassoEmpenho passo);

struct TituloEmpenho {
    int fornecedor = 0;
    int seq = 0;
    double valor = 0;  // what this run added
    bool novo = false; // written by this run (else grown)
};

struct ResultadoEmpenho {
    int numero = 0;                // the commitment number the rows took
    int linhas[5] = {0, 0, 0, 0, 0}; // rows marked per pass (index 1 to 4)
    QList<TituloEmpenho> titulos;
    QList<HistoricoComissao> historicos; // written after the commit
    int totalLinhas() const { return linhas[1] + linhas[2] + linhas[3] + linhas[4]; }
};

// The next commitment number of the company: the highest plus one.
int ProximoNumeroEmpenho(db::Transaction& tr, int empresa);

// Runs the commitment in one transaction: the header, the four passes (each
// row marked by an update that finds it still "Creditado"; a row another
// station took meanwhile is neither counted nor paid) and the titles. The
// income tax is withheld once per supplier on the invoice commissions of the
// whole run. aoIniciarPasso runs before each pass (progress; tests may throw
// there): any exception leaves nothing stored. Throws EmpenhoRecusado for a
// request that cannot run (dates, due day, representative).
ResultadoEmpenho EmpenharComissoes(db::Database& banco, const PedidoEmpenho& pedido,
                                   const std::function<void(PassoEmpenho)>& aoIniciarPasso = {});

// The query one pass reads its rows with (its plan is what the benchmark
// checks); umVendedor adds the representative's condition.
QString SqlPassoEmpenho(PassoEmpenho passo, bool umVendedor);
