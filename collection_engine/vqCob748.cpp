#include "collection_engine/vqCob748.h"

#include "collection_engine/registro_cnab.h"

#include <cmath>

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco748)

namespace cob748 {

const QString kCodigo = QStringLiteral("748");

const bool registrado400 = RegistrarEscritorRemessa(
    kCodigo, laCNAB400, [](TvqCobranca& c, QStringList& r) { return TvqBanco748().GerarRemessaCNAB400(c, r); });

// Two-digit year of the document date.
QString ano(const TvqTitulo& t)
{
    return FormatarData(t.DataDocumento, QStringLiteral("yy"));
}

QString aaaammdd(const QDate& data)
{
    return FormatarData(data, QStringLiteral("yyyyMMdd"));
}

QString inscricaoSacado(TTipoInscricao tipo)
{
    switch (tipo) {
    case tiPessoaFisica: return QStringLiteral("1");
    case tiPessoaJuridica: return QStringLiteral("2");
    case tiOutro: break;
    }
    return QStringLiteral("3");
}

} // namespace cob748

QString TvqBanco748::GetNomeBanco()
{
    return QStringLiteral("SICREDI");
}

QString TvqBanco748::Posto(const TvqTitulo& t)
{
    const QString posto = N(t.Carteira, 2);
    const QString digitoAgencia = t.Cedente.ContaBancaria.DigitoAgencia.trimmed();
    if (!digitoAgencia.isEmpty() && N(digitoAgencia, 2) != posto)
        throw EvqCobranca(QStringLiteral("O posto do beneficiário no SICREDI é a carteira do título (%1), mas o dígito "
                                         "da agência da conta indica o posto %2. Corrija a carteira ou o dígito da "
                                         "agência para que indiquem o mesmo posto")
                              .arg(t.Carteira.trimmed(), digitoAgencia),
                          {TvqDado::Carteira, TvqDado::DigitoAgencia});
    return posto;
}

QString TvqBanco748::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    const QString entrada = N(cb.CodigoAgencia, 4) + Posto(t) + N(cb.NumeroConta, 5) + cob748::ano(t)
        + QStringLiteral("2") + N(t.NossoNumero, 5);
    const int digito = 11 - modulo11(entrada, 9, true).toInt();
    return digito >= 10 ? QStringLiteral("0") : QString::number(digito);
}

QString TvqBanco748::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    const QString campo = QStringLiteral("11") + cob748::ano(t) + QStringLiteral("2")
        + DigitosCampoLivre(t.NossoNumero, 5, QStringLiteral("nosso número"), TvqDado::NossoNumero)
        + t.DigitoNossoNumero() + DigitosCampoLivre(cb.CodigoAgencia, 4, QStringLiteral("agência"), TvqDado::Agencia)
        + Posto(t) + DigitosCampoLivre(cb.NumeroConta, 5, QStringLiteral("conta"), TvqDado::Conta)
        + QStringLiteral("10");
    return campo + modulo11(campo, 9, false);
}

void TvqBanco748::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    agenciaCodigoCedente = N(cb.CodigoAgencia, 4) + u'.' + Posto(t) + u'.' + N(cb.NumeroConta, 5);
    nossoNumero = cob748::ano(t) + QStringLiteral("/2") + N(t.NossoNumero, 5) + u'-' + t.DigitoNossoNumero();
    carteira = N(t.Carteira, 3);
    especie = QStringLiteral("DM");
}

bool TvqBanco748::GerarRemessa(TvqCobranca& cobranca, QStringList& remessa)
{
    return GerarRemessaSomenteCnab400(GetNomeBanco(), cobranca,
                                      [&] { return GerarRemessaPorLayout(cob748::kCodigo, cobranca, remessa); });
}

bool TvqBanco748::GerarRemessaCNAB400(TvqCobranca& cobranca, QStringList& remessa)
{
    using namespace cnab;
    remessa.clear();
    const QString nome = GetNomeBanco();
    const TvqTitulo& primeiro = cobranca.Titulos.ObterTitulo(0);

    remessa.append(Registro(400, {
        {1, 1, lit(QStringLiteral("0"))},
        {2, 2, lit(QStringLiteral("1"))},
        {3, 9, lit(QStringLiteral("REMESSA"))},
        {10, 11, lit(QStringLiteral("01"))},
        {12, 26, alfa(QStringLiteral("COBRANCA"))},
        {27, 31, num(primeiro.Cedente.CodigoCedente)},
        {32, 45, num(primeiro.Cedente.NumeroCPFCGC)},
        {46, 76, brancos()},
        {77, 79, num(primeiro.Cedente.ContaBancaria.Banco.Codigo())},
        {80, 94, alfa(nome)},
        {95, 102, lit(cob748::aaaammdd(cobranca.DataArquivo.date()))},
        {103, 110, brancos()},
        {111, 117, num(cobranca.NumeroArquivo)},
        {118, 390, brancos()},
        {391, 394, lit(QStringLiteral("2.00"))},
        {395, 400, lit(QStringLiteral("000001"))},
    }));

    const int quantidade = cobranca.Titulos.Count();
    for (int i = 0; i < quantidade; ++i) {
        const TvqTitulo& t = cobranca.Titulos.ObterTitulo(i);
        VerificarBancoTitulo(t, cob748::kCodigo, nome);
        const TvqEndereco& end = t.Sacado.Endereco;
        const bool protesto = t.DataProtesto.isValid();
        // Protest days are whole days from the due date.
        const int diasProtesto = protesto ? DiasEntreDatas(t.DataVencimento, t.DataProtesto) : 0;
        // The fine percentage has two implied decimals: 2 % is 0200.
        const qint64 multa = ValorComCasas(t.MultaEmPercentual(), 2);
        const bool temDesconto = t.ValorDesconto > 0;
        const QString endereco =
            QStringList{end.Rua, end.Numero, end.Complemento, end.Bairro, end.Cidade, end.Estado()}.join(u' ');

        remessa.append(Registro(400, {
            {1, 1, lit(QStringLiteral("1"))},
            {2, 4, lit(QStringLiteral("AAA"))},
            {5, 16, brancos()},
            {17, 19, lit(QStringLiteral("AAA"))},
            {20, 47, brancos()},
            {48, 49, lit(cob748::ano(t))},
            {50, 50, lit(QStringLiteral("2"))},
            {51, 55, num(NossoNumeroNumerico(t, t.NossoNumero, 5))},
            {56, 56, num(CalcularDigitoNossoNumero(t))},
            {57, 62, brancos()},
            {63, 70, lit(cob748::aaaammdd(t.DataDocumento))},
            {71, 71, brancos()},
            {72, 72, lit(QStringLiteral("N"))},
            {73, 73, brancos()},
            {74, 74, lit(QStringLiteral("B"))},
            {75, 82, brancos()},
            {83, 92, zeros()},
            {93, 96, num(multa)},
            {97, 108, brancos()},
            {109, 110, lit(QStringLiteral("01"))},
            {111, 120, num(t.SeuNumero)},
            {121, 126, ddmmaa(t.DataVencimento)},
            {127, 139, centavos(t.ValorDocumento)},
            {140, 148, brancos()},
            {149, 149, lit(QStringLiteral("A"))},
            {150, 150, lit(t.AceiteDocumento == adSim ? QStringLiteral("S") : QStringLiteral("N"))},
            {151, 156, ddmmaa(t.DataDocumento)},
            {157, 158, lit(protesto ? QStringLiteral("06") : QStringLiteral("00"))},
            {159, 160, num(diasProtesto)},
            {161, 173, centavos(t.JurosPorDia())},
            {174, 179, ddmmaa(temDesconto && t.DataDesconto.isValid() ? t.DataDesconto : t.DataVencimento)},
            {180, 192, temDesconto ? centavos(t.ValorDesconto) : zeros()},
            {193, 196, lit(QStringLiteral("0000"))},
            {197, 205, zeros()},
            {206, 218, zeros()},
            {219, 219, lit(cob748::inscricaoSacado(t.Sacado.TipoInscricao))},
            {220, 220, lit(QStringLiteral("0"))},
            {221, 234, num(t.Sacado.NumeroCPFCGC)},
            {235, 274, alfa(t.Sacado.Nome)},
            {275, 314, alfa(endereco)},
            {315, 325, zeros()},
            {326, 326, brancos()},
            {327, 334, esquerdaZero(end.CEP())},
            {335, 339, zeros()},
            {340, 394, brancos()},
            {395, 400, num(i + 2)},
        }));
    }

    remessa.append(Registro(400, {
        {1, 1, lit(QStringLiteral("9"))},
        {2, 2, lit(QStringLiteral("1"))},
        {3, 5, num(primeiro.Cedente.ContaBancaria.Banco.Codigo())},
        {6, 10, num(primeiro.Cedente.CodigoCedente)},
        {11, 394, brancos()},
        {395, 400, num(quantidade + 2)},
    }));
    return true;
}
