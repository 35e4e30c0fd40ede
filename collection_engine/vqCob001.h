#pragma once

#include "collection_engine/layout_retorno.h"
#include "collection_engine/retorno.h"
#include "collection_engine/vqBancoClasse.h"

#include <optional>

// The return files of bank 001's agreements, which banks 085 and 756 read
// too, each with its own code, name and texts.
struct LeituraConvenio {
    QString codigo;
    QString nome;
    // Texts of the occurrence codes and of the reasons: of any CNAB 400
    // occurrence, and of CNAB 240 refusals, tariffs and settlements.
    std::span<const retorno::TextoCodigo> ocorrencias240, ocorrencias400, motivos400, rejeicoes240, tarifas240,
        liquidacoes240;
    // Bank 001 reads a 7-digit convênio's 17-digit number whole from 38-57.
    bool numeroDe17Digitos = false;
    // Position 22 of the CNAB 400 detail: the agency's digit (001) or the account's (756).
    retorno::Destino posicao22 = retorno::Destino::DigitoAgencia;
    // The bank's return layouts and its CNAB 400 occurrence codes.
    layout_retorno::SegmentoT segmento240 = layout_retorno::SegmentoT::Febraban;
    const layout_cnab::Layout* layout400 = nullptr;
    std::span<const retorno::OcorrenciaCodigo> tabela400;
};

// Bank 001's reading under a code and name.
LeituraConvenio LeituraConvenio001(const QString& codigo, const QString& nome);

namespace convenio {

// Texts of the return codes; empty for a blank code or one without a text.
QString DescricaoOcorrencia(const LeituraConvenio& leitura, const QString& codigo, TLayoutArquivo layout);
QString DescricaoMotivoRejeicao(const LeituraConvenio& leitura, const QString& ocorrencia, const QString& motivo,
                                TLayoutArquivo layout);
// CNAB 240 and CNAB 400 returns, chosen by the first line's length.
bool LerRetorno(const LeituraConvenio& leitura, TvqCobranca& cobranca, const QStringList& linhas);
void LerRetornoCNAB240(const LeituraConvenio& leitura, TvqCobranca& cobranca, const QStringList& linhas,
                       TvqTituloList& titulos);
void LerRetornoCNAB400(const LeituraConvenio& leitura, TvqCobranca& cobranca, const QStringList& linhas,
                       TvqTituloList& titulos);
// The CNAB 400 remittance of the agreements under a bank's code and name.
bool GerarRemessaCNAB400(TvqCobranca& cobranca, QStringList& remessa, const QString& codigo, const QString& nome);
// Command and species codes of that detail; "00" for a value without a code.
QString Ocorrencia400(TTipoOcorrencia tipo);
QString Especie400(TEspecieDocumento especie);

} // namespace convenio

// The nosso número of bank 001 under a convênio: the convênio, then the
// sequence, each zero-filled to the widths the bank gives for the
// convênio's length: 4 + 7 up to four digits, 6 + 5 up to six, 7 + 10 at
// seven; none past seven. The filling, the boleto and the return reading
// all split the number this way.
struct LargurasNossoNumero001 {
    int convenio = 0;
    int sequencia = 0;
};
std::optional<LargurasNossoNumero001> LargurasNossoNumeroConvenio001(qsizetype tamanhoConvenio);

// Bank 001. Bank 085 (vqCob085.h) is this class with its own code, name and
// the differences of its layouts.
class TvqBanco001 : public TvqBancoClasse {
public:
    // The CNAB 240 remittance variants: the bank's own layout, the layout of
    // the credit cooperatives that clear through it (chosen by the first
    // title's TipoLayout) and the layout of the cooperatives' central (085).
    enum class Layout240 { Banco, Cooperativa, Central };

    QString GetNomeBanco() override;
    QString Modulo11_BB(const QString& valor, int base, bool resto);
    QString CalcularDigitoNossoNumero(const TvqTitulo& titulo) override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;
    // Dispatches by layout to the writers registered for the bank's code.
    bool GerarRemessa(TvqCobranca& cobranca, QStringList& remessa) override;
    // CNAB 240 and CNAB 400 returns, chosen by the first line's length.
    bool LerRetorno(TvqCobranca& cobranca, const QStringList& retorno) override;

    bool GerarRemessaCNAB240(TvqCobranca& cobranca, QStringList& remessa);
    bool GerarRemessaCNAB400(TvqCobranca& cobranca, QStringList& remessa);
    void LerRetornoCNAB240(TvqCobranca& cobranca, const QStringList& retorno, TvqTituloList& titulos);
    void LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& retorno, TvqTituloList& titulos);
    // Texts of the return codes; empty for a blank code or one without a text.
    QString DescricaoOcorrencia(const QString& codigo, TLayoutArquivo layout);
    QString DescricaoMotivoRejeicao(const QString& ocorrencia, const QString& motivo, TLayoutArquivo layout);

protected:
    virtual QString CodigoBanco() const { return QStringLiteral("001"); }
    LeituraConvenio LeituraRetorno();
    virtual Layout240 LayoutRemessa240(const TvqTitulo& primeiro) const;
};
