#pragma once
// "Adiantamentos de Clientes...": money a customer pays before there is a
// title to settle, in cash or cheques, possibly against a sales order. The
// advance and its credits are stored in one transaction; cheques are
// handed to the cheque due-dates grid after every store. Opened from a
// settlement, the screen books that settlement's excess instead: it is
// filled from the settlement and hands the advance back, which the
// settlement stores with itself.
#include "frames/relatorio_base.h"
#include "receivables/adiantamento_recebimento.h"
#include "treasury/documento_adiantamento.h"

#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

// Opens the screen for a settlement's excess and answers the advance typed
// (not stored), or nothing when it was closed without "Gravar".
std::optional<AdiantamentoRecebimento> PedirAdiantamentoDoExcedente(int cliente, const QString& historico,
                                                                     double valor, int contaDeposito);

// "Emissão do Aviso do Lançamento Contábil" of an advance, a customer's or
// a supplier's: the texts it shows.
struct TextosAvisoAdiantamento {
    QString empresa;
    QString subtitulo;     // "Adiantamento de Clientes"
    QString data;
    QString conta;
    QString valor;
    QString historico;     // beside "Histórico" (empty: the label alone)
    QString rotuloCredito; // "Crédito em conta corrente por adiantamento do cliente:"
    QString nome;
};
class AvisoAdiantamento {
public:
    AvisoAdiantamento(const AdiantamentoRecebimento& a, const QString& empresa, const QString& descricaoConta);
    explicit AvisoAdiantamento(const TextosAvisoAdiantamento& t);
    report::Report& relatorio() { return relatorio_; }

private:
    report::MemoryDataSource fonte_;
    report::Report relatorio_;
};

class Tfrmmov_adiantamento_recebimento : public TfrmDocumentoAdiantamento {
    Q_OBJECT
public:
    explicit Tfrmmov_adiantamento_recebimento(QWidget* parent = nullptr);

    CampoCodigoRelatorio* cliente = nullptr;
    QLineEdit* edtnumero_pedido = nullptr;
    QComboBox* cbtipo_pagamento = nullptr;
    QPushButton* btnimprimir = nullptr;

    // The advance as loaded (nothing for a new one).
    const std::optional<AdiantamentoRecebimento>& lido() const { return lido_; }
    AdiantamentoRecebimento adiantamentoDaTela() const;
    void saiuPedido();
    void pesquisarPedido();
    void pesquisarAdiantamento();
    void imprimir();
    // Booking a settlement's excess: what was typed, when "Gravar" accepted it.
    bool paraExcedente = false;
    std::optional<AdiantamentoRecebimento> excedente;

protected:
    void novoDocumento() override;
    bool carregarDocumento(int numero) override;
    void gravarDocumento() override;
    void excluirDocumento(int numero) override;
    FiltroPesquisaEstruturado filtroConta(const QLineEdit* codigo) const override;
    void screenShown() override;

private:
    void mostrar(const AdiantamentoRecebimento& a);
    std::optional<AdiantamentoRecebimento> lido_;
};
