#include "collection_engine/cnab400.h"

namespace cnab400 {

using namespace cnab;

QString CodigoDe(std::span<const CodigoOcorrencia> tabela, TTipoOcorrencia tipo)
{
    for (const CodigoOcorrencia& c : tabela)
        if (c.tipo == tipo)
            return QString::fromLatin1(c.codigo);
    return {};
}

QString CodigoDe(std::span<const CodigoEspecie> tabela, TEspecieDocumento especie)
{
    for (const CodigoEspecie& c : tabela)
        if (c.especie == especie)
            return QString::fromLatin1(c.codigo);
    return {};
}

QString CodigoOuZeros(std::span<const CodigoOcorrencia> tabela, TTipoOcorrencia tipo)
{
    const QString codigo = CodigoDe(tabela, tipo);
    return codigo.isEmpty() ? QStringLiteral("00") : codigo;
}

QString CodigoOuZeros(std::span<const CodigoEspecie> tabela, TEspecieDocumento especie)
{
    const QString codigo = CodigoDe(tabela, especie);
    return codigo.isEmpty() ? QStringLiteral("00") : codigo;
}

Campos InicioHeader()
{
    return {
        {1, 11, lit(QStringLiteral("01REMESSA01"))},
        {12, 26, alfa(QStringLiteral("COBRANCA"))},
    };
}

Campos InicioDetalhe(const TvqTitulo& t)
{
    return {
        {1, 1, lit(QStringLiteral("1"))},
        {2, 3, lit(CodigoInscricao(t.Cedente.TipoInscricao))},
        {4, 17, num(t.Cedente.NumeroCPFCGC)},
    };
}

Campos DadosTitulo(const TvqTitulo& t, const QString& comando, const QString& especie)
{
    return DadosTitulo(t, comando, especie, t.NumeroDocumento);
}

Campos DadosTitulo(const TvqTitulo& t, const QString& comando, const QString& especie, const QString& documento)
{
    return {
        {109, 110, num(comando)},
        {111, 120, alfa(documento)},
        {121, 126, ddmmaa(t.DataVencimento)},
        {127, 139, centavos(t.ValorDocumento)},
        {140, 142, num(t.Cedente.ContaBancaria.Banco.Codigo())},
        {143, 147, lit(QStringLiteral("00000"))},
        {148, 149, num(especie)},
        {150, 150, lit(Aceite(t.AceiteDocumento))},
        {151, 156, ddmmaa(t.DataDocumento)},
    };
}

Campos JurosDescontoIofAbatimento(const TvqTitulo& t)
{
    return {
        {161, 173, centavos(t.JurosPorDia())},
        {174, 179, ddmmaa(t.DataDesconto)},
        {180, 192, centavos(t.ValorDesconto)},
        {193, 205, centavos(t.ValorIOF)},
        {206, 218, centavos(t.ValorAbatimento)},
    };
}

Campos Sacado(const TvqTitulo& t)
{
    const TvqEndereco& e = t.Sacado.Endereco;
    return {
        {219, 220, lit(CodigoInscricao(t.Sacado.TipoInscricao))},
        {221, 234, num(t.Sacado.NumeroCPFCGC)},
        {235, 274, alfa(t.Sacado.Nome)},
        {275, 314, alfa(EnderecoCompleto(e))},
        {315, 326, alfa(e.Bairro)},
        {327, 334, esquerdaZero(e.CEP())},
        {335, 349, alfa(e.Cidade)},
        {350, 351, direitaBranco(e.Estado())},
    };
}

int DiasProtesto(const TvqTitulo& t)
{
    if (!t.DataProtesto.isValid() || !t.DataVencimento.isValid())
        return 0;
    return DiasEntreDatas(t.DataVencimento, t.DataProtesto);
}

} // namespace cnab400

bool TvqBancoCnab400::GerarRemessaCNAB400(TvqCobranca& cobranca, QStringList& remessa)
{
    remessa.clear();
    cnab240::RecusarSemTitulos(cobranca);
    const QString codigo = CodigoBanco();
    const QString nome = GetNomeBanco();
    remessa.append(cnab::Registro(400, HeaderRemessa(cobranca, cobranca.Titulos.ObterTitulo(0))));

    const int quantidade = cobranca.Titulos.Count();
    qint64 total = 0;
    for (int i = 0; i < quantidade; ++i) {
        const TvqTitulo& t = cobranca.Titulos.ObterTitulo(i);
        VerificarBancoTitulo(t, codigo, nome);
        total += ValorEmCentavos(t.ValorDocumento);
        remessa.append(cnab::Registro(400, DetalheRemessa(cobranca, t, i + 2)));
    }
    remessa.append(cnab::Registro(400, TrailerRemessa(cobranca, quantidade + 2, quantidade, total)));
    return true;
}

cnab::Campos TvqBancoCnab400::TrailerRemessa(const TvqCobranca&, int sequencia, int, qint64)
{
    using namespace cnab;
    return {{1, 1, lit(QStringLiteral("9"))}, {2, 394, brancos()}, {395, 400, num(sequencia)}};
}

bool TvqBancoCnab400::RemessaSoCnab400(TvqCobranca& cobranca, QStringList& remessa)
{
    if (cobranca.LayoutArquivo != laCNAB400)
        return false;
    return GerarRemessaCNAB400(cobranca, remessa);
}

bool TvqBancoCnab400::RemessaExigeCnab400(TvqCobranca& cobranca, QStringList& remessa)
{
    remessa.clear();
    if (cobranca.LayoutArquivo != laCNAB400)
        throw EvqCobranca(QStringLiteral("CNAB400 é o único layout de cobrança disponível para o banco %1 - %2")
                              .arg(CodigoBanco(), GetNomeBanco()));
    return GerarRemessaCNAB400(cobranca, remessa);
}
