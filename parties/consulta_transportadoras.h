#pragma once
// What the lookups of carriers' vehicles and drivers share: the condition
// on the carrier (TransportadoraAtual, TransportadoraPesquisa), and the base
// of the company-wide lookups that answer a carrier and the number of one of
// its rows.
#include "frames/consulta_base.h"

// " AND <apelido>.CADASTRO = :TRANSPORTADORA" bound to the carrier; with
// todasSemTransportadora, no condition for a carrier of 0 or less.
CondicoesConsulta CondicaoDaTransportadora(const QString& apelido, int transportadora, bool todasSemTransportadora);

// The vehicles or drivers of every carrier of the company, restricted to
// TransportadoraPesquisa when it is above 0. A choice answers the carrier in
// CodigoSelecionado and the row's number in TextoPesquisa; leaving answers
// neither. A letter or "*" typed outside the carrier-name order (the second
// box) searches the first order, a digit the code order.
class TfrmConsultaTransportadoras : public TfrmConsultaBase {
    Q_OBJECT
public:
    // The part of the declaration every such lookup shares (apelido set).
    static void completarDeclaracao(DeclaracaoConsulta& d, std::function<CondicoesConsulta()> outras = {});

protected:
    TfrmConsultaTransportadoras(const QString& nomeFormulario, DeclaracaoConsulta declaracao, QString colunaNumero,
                                QWidget* parent);
    void screenShown() override;
    void accept() override;
    void reject() override;

private:
    QString colunaNumero_;
};
