#pragma once
// A document's payable titles from its payment condition: cash paid at once,
// company cheques issued on the spot, customers' cheques passed on to the
// supplier and instalments due later. The rules are pure functions; the
// save is one operation in the caller's transaction (see baixa_pagar.h).
#include "treasury/baixa_pagar.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Query;
class Transaction;
}

// Everything a document hands to the payment condition; each caller fills it
// whole. The origin is written (and narrows the search for existing titles)
// only when given.
struct DocumentoTitulosPagar {
    QString tipoDocumento; // PAGAR.DOCUMENTO
    int fornecedor = 0;
    int numero = 0;
    QString serie;
    double valorDocumento = 0;
    QDate emissao;
    QString nomeDocumento;       // PAGAR.REFERENCIA, remark of the cheques issued
    QString referenciaDocumento; // PAGAR.OBSERVACAO
    QString planoContas;
    int centroCusto = 0;
    int situacaoTitulo = 1;
    QString origemDocumento; // empty: none
    int origemNumero = 0;    // 0: none
    // The service-order settlement by supplier is the caller: its amount may
    // become one more title of a document that has titles already.
    bool ordemServico = false;
};

// The company's switches the titles follow (PARSIS).
struct ParametrosCondicaoPagar {
    bool usaCentroCusto = false; // USA_CENTRO_CUSTO_FINANCEIRO
    int formaDinheiro = 0;       // FORMA_PAGAMENTO_DINHEIRO
    int formaChequeEmitido = 0;  // FORMA_PAGAMENTO_CHEQUE_EMITIDO
    int formaChequeRecebido = 0; // FORMA_PAGAMENTO_CHEQUE_RECEBIDO
};
ParametrosCondicaoPagar ParametrosCondicaoPagarEmpresa();

// One row of the instalment list.
struct ParcelaPagar {
    int seq = 0;
    QDate emissao;
    QDate vencimento;
    int dias = 0;
    double valor = 0;
};
// One row of the company-cheque list.
struct ChequeEmitidoPagar {
    int conta = 0;
    QString descricaoConta;
    int numeroCheque = 0;
    QDate vencimento;
    double valor = 0;
    QString observacao;
};
// One row of the passed-on cheque list.
struct ChequeRecebidoPagar {
    int numero = 0;
    int banco = 0;
    QString nomeBanco;
    QString agencia;
    QString numeroConta;
    int numeroCheque = 0;
    double valor = 0;
    QString titular;
};

struct PedidoCondicaoPagar {
    int contaDinheiro = 0; // 0: no cash payment
    double valorDinheiro = 0;
    QDate dataPagamento;
    QList<ParcelaPagar> parcelas;
    QList<ChequeEmitidoPagar> chequesEmitidos;
    QDate dataBaixaEmpresa;
    QList<ChequeRecebidoPagar> chequesRecebidos;
    QDate dataBaixa;
};

// A refusal of the save, naming the field it concerns ("dinheiro_conta",
// "dinheiro_valor", "data_pagamento", "data_baixa", "data_baixa_empresa",
// "cheque_recebido").
class ErroCondicaoPagar : public ErroPagar {
public:
    ErroCondicaoPagar(const QString& mensagem, const QString& campo) : ErroPagar(mensagem), campo_(campo) {}
    const QString& campo() const { return campo_; }

private:
    QString campo_;
};

// ---- Rules ----
// The value per instalment proposed: what is left after cash, split evenly
// (whole cents, no carry); with count 1 the whole document. None (0) when
// the count is not above 0.
double ValorParcelaProposto(double valorDocumento, double valorDinheiro, int parcelas);
// The instalment list of "Gerar": `parcelas` rows from the first due date,
// each further one on its day in the next month (the month's last day when
// it has none). emissaoNoVencimento: "Utilizar data de Vencimento como Emissão".
QList<ParcelaPagar> GerarParcelasPagar(const QDate& primeiroVencimento, int parcelas, double valor,
                                       const QDate& emissao, bool emissaoNoVencimento, int primeiroSeq = 1);
// The company-cheque list of "Gerar": consecutive leaf numbers.
QList<ChequeEmitidoPagar> GerarChequesEmitidosPagar(int conta, const QString& descricaoConta, int numeroInicial,
                                                    const QDate& primeiroVencimento, int quantidade, double valor,
                                                    const QString& observacao);
// Cash, instalments and both cheque lists together.
double TotalLancadoPagar(const PedidoCondicaoPagar& p);
// The question when the launched total differs from the document's (empty
// when they agree).
QString PerguntaDiferencaPagar(double valorDocumento, double lancado);
// The checks of the save that need no database, in the dialog's order
// (ErroCondicaoPagar). contaDinheiroExiste: the cash account was found.
void ConferirCondicaoPagar(const PedidoCondicaoPagar& p, bool contaDinheiroExiste);

// A title the save will write, in the order they are numbered: cash,
// company cheques, passed-on cheques, instalments.
enum class MeioTituloPagar { Dinheiro, ChequeEmitido, ChequeRecebido, Parcela };
struct TituloPlanejadoPagar {
    MeioTituloPagar meio = MeioTituloPagar::Parcela;
    int indice = 0; // in its list
    NovoTituloPagar novo;
};
// contaChequeRecebido: the account holding each passed-on cheque (by list
// position). agora: the station's date and time.
QList<TituloPlanejadoPagar> PlanejarCondicaoPagar(const DocumentoTitulosPagar& doc, const PedidoCondicaoPagar& p,
                                                  const ParametrosCondicaoPagar& par, int primeiroSeq,
                                                  const QList<int>& contaChequeRecebido, const QDateTime& agora,
                                                  const QString& nomeFornecedor);

// ---- Database ----
// The document's titles (origin narrowing when given).
QList<TituloPagar> TitulosDocumentoPagar(db::Transaction& tr, const DocumentoTitulosPagar& doc);
// The same selection for a grid: the columns asked, in SEQ order, and its parameters.
QString SqlTitulosDocumentoPagar(const DocumentoTitulosPagar& doc, const QString& colunas);
void VincularTitulosDocumentoPagar(db::Query& q, const DocumentoTitulosPagar& doc);
// Highest SEQ of the key (origin plays no part) + 1.
int ProximoSeqDocumentoPagar(db::Transaction& tr, const DocumentoTitulosPagar& doc);

struct ResultadoCondicaoPagar {
    QList<int> chequesEmitidos; // internal numbers written, in list order
    int titulos = 0;
};
// The whole save in the caller's transaction: titles with their payments and
// postings, the company cheques, the passed-on cheques moved to
// "Repassado". A passed-on cheque no longer pending (read under lock), or
// listed twice, refuses the whole save.
ResultadoCondicaoPagar GravarCondicaoPagamentoPagar(db::Transaction& tr, const DocumentoTitulosPagar& doc,
                                                    const PedidoCondicaoPagar& p);

// ---- Due dates of a document with titles ----
struct LinhaVencimentoPagar {
    int seq = 0; // 0: a new title
    QDate emissao;
    QDate vencimento;
    double valor = 0;
    const TituloPagar* lido = nullptr; // a stored title as the grid read it
};
// Stores one row: a stored title refused when any payment was made (also
// meanwhile, under lock); a new one takes the next SEQ. Answers the title.
TituloPagar GravarVencimentoPagar(db::Transaction& tr, const DocumentoTitulosPagar& doc,
                                  const LinhaVencimentoPagar& linha);
