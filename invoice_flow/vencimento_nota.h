#pragma once
// The rules of the due-dates form of a sales invoice, without widgets: its
// instalments in the table the invoice's state chooses, their checks,
// commission and cash settlement, the deletion with its reversals, and the
// total check when the form closes.
#include "invoice_flow/parcelas_nota.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QList>
#include <QVariantMap>

#include <optional>

// What the opener hands the form: the invoice and the defaults of its instalments.
struct DocumentoVencimento {
    ChaveParcelas chave;
    double valorTotal = 0;           // 0: no total check and no automatic remainder
    double percentualComissao = 0;
    QDate emissao;
    int instrucaoCobranca = 0;
    int situacaoTitulo = 0;
    int representante = 0;
    int centroCusto = 0;
    QString planoContas;
    QString referencia;
    bool notaPendente = false;       // "Pendente" or "NFE Gerada" when opened by the invoice screen
};

// Reverses on their accounts, inside tr, the "Financeiro" payments stored in
// the payments table of modo for the invoice's instalments (only instalment
// seq when above 0): "estorno receita", or "estorno despesa" on a customer
// advance account, as they were posted. nomeCliente goes into the reference.
void EstornarPagamentosParcelas(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave, int seq,
                                const QString& nomeCliente);
// The invoice's instalments (whatever their customer) locked and the payments
// stored beside them counted again: not pagamentosLidos (the count a
// deletion's question was decided on), the first instalment now paid (else
// the first) is refused as changed by another user (ErroReceber).
void ConferirPagamentosParcelasNota(db::Transaction& tr, const ChaveParcelas& chave, int pagamentosLidos);
// The kind of the posting of a payment on the account, or of its reversal.
QString TipoLancamentoParcela(db::Transaction& tr, int empresa, int conta, bool estorno);

// One instalment row, by column name (the descriptions included).
using ParcelaNota = QVariantMap;

class VencimentoNota {
public:
    VencimentoNota(const db::Database& banco, DocumentoVencimento documento);
    ~VencimentoNota();

    const DocumentoVencimento& documento() const { return doc_; }
    TabelaParcelas modo() const { return modo_; }
    const ComandosParcelas& comandos() const { return ComandosTabelaParcelas(modo_); }
    db::Transaction& transacao() { return tr_; }

    QList<ParcelaNota> Parcelas();
    // A new row with the next SEQ and the opener's defaults.
    ParcelaNota NovaParcela();
    double SomaParcelas();
    // The value a new row takes on entering the value column: what is left
    // of the total; nothing when the stored rows already reach it.
    std::optional<double> ValorRestante();

    // An authorised return invoice references this one by its access key
    // (with the message).
    bool VerificarNotaDevolvida();
    bool NotaAutorizada() const { return status_ == QLatin1String("NFE Autorizada"); }

    // Due date from days, and days from the due date (nothing before the emission).
    static QDate VencimentoPorDias(const QDate& emissao, int dias, bool diaFaturamento);
    static std::optional<int> DiasPorVencimento(const QDate& emissao, const QDate& vencimento);

    // Checks, completes and stores the row with its cash settlement and the
    // account posting, committed together; false (after the message, nothing
    // stored) when refused. limpar tells whether the form starts a new row.
    bool GravarParcela(ParcelaNota& p, bool nova, bool* limpar = nullptr);
    // Deletes the instalment after reversing its payments; false when refused.
    bool ExcluirParcela(const ParcelaNota& p);
    // The same for what the user typed or deleted on the form: the invoice is
    // locked first, until the row is committed, and an invoice authorised
    // meanwhile refuses the change unless alteraAutorizada (the user may
    // change an authorised invoice's instalments).
    bool GravarParcelaDigitada(ParcelaNota& p, bool nova, bool alteraAutorizada, bool* limpar);
    bool ExcluirParcelaDigitada(const ParcelaNota& p, bool alteraAutorizada);
    // Payments stored on the instalment (its title's, or its own before the
    // authorisation): deleting it then deletes them.
    bool ParcelaComPagamentos(const ParcelaNota& p);

    // The closing question, empty when the rows add up to the total.
    QString PerguntaFechamento();
    // Saves every stored row again; false at the first one refused.
    bool RegravarParcelas();

private:
    void lerNota();
    double percentualComissaoAtual();
    // What the form showed of the row, kept beside it (MOSTRADO_ columns).
    static void guardarMostrado(ParcelaNota& p);
    // The stored row locked in the form's transaction; nothing when it is gone.
    std::optional<ParcelaNota> travarParcela(const ParcelaNota& p);
    static bool alteradaDesdeMostrada(const ParcelaNota& p, const ParcelaNota& guardada);
    void definirChave(db::Query& q) const;
    bool recusar(const QString& mensagem, bool* limpar, bool limparDepois);
    // Why the invoice, read under its lock, takes no change of the form now.
    QString recusaNotaAutorizada(bool alteraAutorizada);
    void gravarPagamentoAVista(ParcelaNota& p);
    QString nomeCliente();
    void registrarLogParcela(const ParcelaNota& p, const QString& status);

    db::Database banco_;
    DocumentoVencimento doc_;
    db::Transaction tr_;
    TabelaParcelas modo_ = TabelaParcelas::Receber;
    QString status_;
    QString chaveAcesso_;
    QString tipoComissao_;
    bool geraComissao_ = false;
    double totalProduto_ = 0, total_ = 0, desconto_ = 0;
    std::optional<double> comissaoNota_;
};
