#include "collection_engine/vqCob237.h"

#include <cmath>

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco237)

namespace cob237 {

QString agencia4(const TvqTitulo& t) { return N(t.Cedente.ContaBancaria.CodigoAgencia, 4); }
QString conta7(const TvqTitulo& t) { return N(t.Cedente.ContaBancaria.NumeroConta, 7); }

} // namespace cob237

QString TvqBanco237::GetNomeBanco()
{
    return QStringLiteral("BRADESCO");
}

QString TvqBanco237::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    const int r = modulo11(N(t.Carteira, 2) + N(t.NossoNumero, 11), 7, true).toInt();
    if (r == 0)
        return QStringLiteral("0");
    if (r == 1)
        return QStringLiteral("P");
    return QString::number(11 - r);
}

QString TvqBanco237::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    return DigitosCampoLivre(cb.CodigoAgencia, 4, QStringLiteral("agência"), TvqDado::Agencia)
        + DigitosCampoLivre(t.Carteira, 2, QStringLiteral("carteira"), TvqDado::Carteira)
        + DigitosCampoLivre(t.NossoNumero, 11, QStringLiteral("nosso número"), TvqDado::NossoNumero)
        + DigitosCampoLivre(cb.NumeroConta, 7, QStringLiteral("conta"), TvqDado::Conta) + QStringLiteral("0");
}

void TvqBanco237::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    agenciaCodigoCedente = cob237::agencia4(t) + u'-' + cb.DigitoAgencia + QStringLiteral(" / ") + cob237::conta7(t) + u'-' + cb.DigitoConta;
    nossoNumero = N(t.Carteira, 2) + u'/' + N(t.NossoNumero, 11) + u'-' + t.DigitoNossoNumero();
    carteira = N(t.Carteira, 3);
    especie = QStringLiteral("DM");
}

bool TvqBanco237::GerarRemessa(TvqCobranca& cobranca, QStringList& remessa)
{
    return GerarRemessaSomenteCnab400(GetNomeBanco(), cobranca,
                                      [&] { return GerarRemessaCNAB400(cobranca, remessa); });
}

bool TvqBanco237::GerarRemessaCNAB400(TvqCobranca& cobranca, QStringList& remessa)
{
    remessa.clear();
    const QString codigo = CodigoBanco();
    const QString nome = GetNomeBanco();
    const TvqTitulo& primeiro = cobranca.Titulos.ObterTitulo(0);

    const auto adicionar = [&remessa](const QString& registro) {
        VerificarTamanhoRegistro(registro, 400);
        remessa.append(registro);
    };

    adicionar(QStringLiteral("01REMESSA01") + A(QStringLiteral("COBRANCA"), 15) + N(primeiro.Cedente.CodigoCedente, 20)
              + A(primeiro.Cedente.Nome, 30) + N(codigo, 3) + A(nome, 15)
              + FormatarData(cobranca.DataArquivo.date(), QStringLiteral("ddMMyy")) + B(8) + QStringLiteral("MX")
              + N(cobranca.NumeroArquivo, 7) + B(277) + QStringLiteral("000001"));

    const int quantidade = cobranca.Titulos.Count();
    for (int i = 0; i < quantidade; ++i) {
        const TvqTitulo& t = cobranca.Titulos.ObterTitulo(i);
        VerificarBancoTitulo(t, codigo, nome);
        const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
        const TvqEndereco& end = t.Sacado.Endereco;

        // Code "2" and the fine percentage with two implied decimals: 2 % is 0200.
        const qint64 percentual = ValorComCasas(t.MultaEmPercentual(), 2);
        const bool temMulta = percentual > 0;
        const QString multa = temMulta ? N(percentual, 4) : Z(4);
        const bool temDesconto = t.ValorDesconto > 0;
        const QString desconto = temDesconto ? FormatarData(t.DataDesconto, QStringLiteral("ddMMyy"))
                + FormatarValor(t.ValorDesconto, 13)
                                             : Z(19);
        const QString protesto = t.DataProtesto.isValid()
            ? QStringLiteral("06") + N(DiasEntreDatas(t.DataVencimento, t.DataProtesto), 2)
            : Z(4);
        const QString endereco = QStringList{end.Rua, end.Numero, end.Complemento, end.Bairro, end.Cidade, end.Estado()}
                                     .join(u' ');

        adicionar(QStringLiteral("1") + Z(5) + B(14) + QStringLiteral("0") + N(t.Carteira, 3)
                  + N(cb.CodigoAgencia, 5) + N(cb.NumeroConta, 7) + A(cb.DigitoConta, 1) + A(t.NossoNumero, 25)
                  + QStringLiteral("000") + (temMulta ? QStringLiteral("2") : QStringLiteral("0")) + multa
                  + N(t.NossoNumero, 11) + N(CalcularDigitoNossoNumero(t), 1) + Z(10) + QStringLiteral("2")
                  + QStringLiteral("N") + B(14) + QStringLiteral("01") + A(t.NumeroDocumento, 10)
                  + FormatarData(t.DataVencimento, QStringLiteral("ddMMyy")) + FormatarValor(t.ValorDocumento, 13)
                  + N(cb.Banco.Codigo(), 3) + Z(5) + QStringLiteral("01") + QStringLiteral("N")
                  + FormatarData(t.DataDocumento, QStringLiteral("ddMMyy")) + protesto
                  + FormatarValor(t.JurosPorDia(), 13) + desconto + Z(26) + CodigoInscricao(t.Sacado.TipoInscricao)
                  + N(t.Sacado.NumeroCPFCGC, 14) + A(t.Sacado.Nome, 40) + A(endereco, 40) + B(12)
                  + L0(end.CEP(), 8) + A(t.Instrucoes.join(u'\n'), 60) + N(i + 2, 6));
    }

    adicionar(QStringLiteral("9") + B(393) + N(quantidade + 2, 6));
    return true;
}
