#pragma once

#include "collection_engine/vqBancoClasse.h"

// Bank 748, the credit cooperatives' bank. Its nosso número reads
// yy/2nnnnn-d: the year of the document date, the fixed "2", five digits and
// the check digit. The beneficiary's posto (two digits between agency and
// account) is the title's Carteira everywhere: check digit, barcode, boxes.
class TvqBanco748 : public TvqBancoClasse {
public:
    QString GetNomeBanco() override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    QString CalcularDigitoNossoNumero(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;
    // CNAB 400 only, through the writer registered for the bank.
    bool GerarRemessa(TvqCobranca& cobranca, QStringList& remessa) override;
    // CNAB 400 only.
    bool LerRetorno(TvqCobranca& cobranca, const QStringList& retorno) override;

    bool GerarRemessaCNAB400(TvqCobranca& cobranca, QStringList& remessa);
    void LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& retorno, TvqTituloList& titulos);
    // Text of an occurrence code of the return; empty for a code without one.
    QString DescricaoOcorrencia(const QString& codigo);
    // Text of a rejection reason ("99 - Outros motivos" for one without its own).
    QString DescricaoMotivoRejeicao(int motivo);

    // The posto: Carteira with two digits. A DigitoAgencia that names another
    // posto is refused, so check digit and barcode never disagree.
    QString Posto(const TvqTitulo& titulo);
};
