#include "collection_engine/cnab240.h"

namespace cnab240 {

using namespace cnab;

QString CodigoMovimento(const TvqTitulo& t)
{
    switch (t.TipoOcorrencia) {
    case toRemessaRegistrar: return QStringLiteral("01");
    case toRemessaBaixar: return QStringLiteral("02");
    case toRemessaConcederAbatimento: return QStringLiteral("04");
    case toRemessaCancelarAbatimento: return QStringLiteral("05");
    case toRemessaAlterarVencimento: return QStringLiteral("06");
    case toRemessaConcederDesconto: return QStringLiteral("07");
    case toRemessaCancelarDesconto: return QStringLiteral("08");
    case toRemessaProtestar: return QStringLiteral("09");
    case toRemessaCancelarInstrucaoProtesto: return QStringLiteral("10");
    case toRemessaDispensarJuros:
    case toRemessaAlterarNomeEnderecoSacado: return QStringLiteral("31");
    default: break;
    }
    throw EvqCobranca(QStringLiteral("Ocorrência inválida em remessa - Nosso número: %1").arg(t.NossoNumero));
}

QString CodigoEspecie(TEspecieDocumento especie)
{
    switch (especie) {
    case edCheque: return QStringLiteral("01");
    case edDuplicataMercantil: return QStringLiteral("02");
    case edDuplicataMercantialIndicacao: return QStringLiteral("03");
    case edDuplicataServico: return QStringLiteral("04");
    case edDuplicataServicoIndicacao: return QStringLiteral("05");
    case edDuplicataRural: return QStringLiteral("06");
    case edLetraCambio: return QStringLiteral("07");
    case edNotaCreditoComercial: return QStringLiteral("08");
    case edNotaCreditoExportacao: return QStringLiteral("09");
    case edNotaCreditoIndustrial: return QStringLiteral("10");
    case edNotaCreditoRural: return QStringLiteral("11");
    case edNotaPromissoria: return QStringLiteral("12");
    case edNotaPromissoriaRural: return QStringLiteral("13");
    case edTriplicataMercantil: return QStringLiteral("14");
    case edTriplicataServico: return QStringLiteral("15");
    case edNotaSeguro: return QStringLiteral("16");
    case edRecibo: return QStringLiteral("17");
    case edFatura: return QStringLiteral("18");
    case edNotaDebito: return QStringLiteral("19");
    case edApoliceSeguro: return QStringLiteral("20");
    case edMensalidadeEscolar: return QStringLiteral("21");
    case edParcelaConsorcio: return QStringLiteral("22");
    default: break;
    }
    return QStringLiteral("99");
}

QString ParEmissao(const TvqTitulo& t)
{
    switch (t.EmissaoBoleto) {
    case ebBancoEmite: return QStringLiteral("11");
    case ebClienteEmite: return QStringLiteral("22");
    case ebBancoReemite: return QStringLiteral("41");
    case ebBancoNaoReemite: return QStringLiteral("52");
    }
    throw EvqCobranca(
        QStringLiteral("Identificação inválida de emissão de boleto em remessa - Nosso número: %1").arg(t.NossoNumero));
}

QString InscricaoCedente(TTipoInscricao tipo)
{
    switch (tipo) {
    case tiPessoaFisica: return QStringLiteral("1");
    case tiPessoaJuridica: return QStringLiteral("2");
    case tiOutro: break;
    }
    return QStringLiteral("3");
}

QString InscricaoSacado(TTipoInscricao tipo)
{
    switch (tipo) {
    case tiPessoaFisica: return QStringLiteral("1");
    case tiPessoaJuridica: return QStringLiteral("2");
    case tiOutro: break;
    }
    return QStringLiteral("9");
}

Campos InicioSegmento(const QString& banco, int sequencia, const QString& segmento, const TvqTitulo& t)
{
    return {
        {1, 3, lit(banco)},
        {4, 7, lit(QStringLiteral("0001"))},
        {8, 8, lit(QStringLiteral("3"))},
        {9, 13, num(sequencia)},
        {14, 14, lit(segmento)},
        {15, 15, brancos()},
        {16, 17, lit(CodigoMovimento(t))},
    };
}

Campos ContaSegmentoP(const TvqTitulo& t)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    return {
        {18, 22, num(cb.CodigoAgencia)},
        {23, 23, num(cb.DigitoAgencia)},
        {24, 35, num(cb.NumeroConta)},
        {36, 36, num(cb.DigitoConta)},
        {37, 37, brancos()},
    };
}

Campos VencimentoValor(const TvqTitulo& t)
{
    return {
        {78, 85, ddmmaaaa(t.DataVencimento)},
        {86, 100, centavos(t.ValorDocumento)},
    };
}

Campos EspecieAceiteEmissao(const TvqTitulo& t)
{
    return {
        {107, 108, lit(CodigoEspecie(t.EspecieDocumento))},
        {109, 109, lit(Aceite(t.AceiteDocumento))},
        {110, 117, ddmmaaaa(t.DataDocumento)},
    };
}

Campos IofAbatimento(const TvqTitulo& t)
{
    return {
        {166, 180, centavos(t.ValorIOF)},
        {181, 195, centavos(t.ValorAbatimento)},
    };
}

Campos Juntar(std::initializer_list<Campos> partes)
{
    Campos todos;
    for (const Campos& parte : partes)
        todos.insert(todos.end(), parte.begin(), parte.end());
    return todos;
}

Valor ValorJuros(const QString& codigo, const TvqTitulo& t)
{
    if (codigo == QLatin1String("2"))
        return num(ValorComCasas(t.JurosPercentualMensal(), 2));
    return centavos(t.JurosPorDia());
}

Campos SegmentoRMulta(const QString& banco, int sequencia, const TvqTitulo& t)
{
    // Code "1": the fine as an amount.
    const double multa = t.MultaEmValor();
    const bool temMulta = multa > 0;
    return Juntar({InicioSegmento(banco, sequencia, QStringLiteral("R"), t), {
        {18, 18, lit(QStringLiteral("0"))}, // second discount
        {19, 26, zeros()},
        {27, 41, zeros()},
        {42, 42, lit(QStringLiteral("0"))}, // third discount
        {43, 50, zeros()},
        {51, 65, zeros()},
        {66, 66, lit(temMulta ? QStringLiteral("1") : QStringLiteral("0"))},
        {67, 74, temMulta ? ddmmaaaa(t.DataVencimento.addDays(1)) : zeros()},
        {75, 89, temMulta ? centavos(multa) : zeros()},
    }});
}

Campos SegmentoQ(const QString& banco, int sequencia, const TvqTitulo& t)
{
    const TvqEndereco& e = t.Sacado.Endereco;
    return Juntar({InicioSegmento(banco, sequencia, QStringLiteral("Q"), t), {
        {18, 18, lit(InscricaoSacado(t.Sacado.TipoInscricao))},
        {19, 33, num(t.Sacado.NumeroCPFCGC)},
        {34, 73, alfa(t.Sacado.Nome)},
        {74, 113, alfa(EnderecoCompleto(e))},
        {114, 128, alfa(e.Bairro)},
        {129, 136, esquerdaZero(e.CEP())},
        {137, 151, alfa(e.Cidade)},
        {152, 153, direitaBranco(e.Estado())},
        {154, 154, lit(QStringLiteral("0"))},
        {155, 169, zeros()},
        {170, 209, brancos()},
        {210, 212, lit(QStringLiteral("000"))},
        {213, 240, brancos()},
    }});
}

Campos TrailerArquivo(const QString& banco, int registros, bool zerosEm30a35)
{
    return {
        {1, 3, lit(banco)},
        {4, 7, lit(QStringLiteral("9999"))},
        {8, 8, lit(QStringLiteral("9"))},
        {9, 17, brancos()},
        {18, 23, lit(QStringLiteral("000001"))},
        {24, 29, num(registros)},
        {30, 35, zerosEm30a35 ? zeros() : brancos()},
        {36, 240, brancos()},
    };
}

int RegistrosDoLote(const QStringList& remessa)
{
    // The batch header and details already written (everything after the
    // file header) and the batch trailer itself.
    const qsizetype jaNoLote = remessa.size() - 1;
    return static_cast<int>(jaNoLote + 1);
}

void RecusarSemTitulos(const TvqCobranca& cobranca)
{
    if (cobranca.Titulos.Count() == 0)
        throw EvqCobranca(QStringLiteral("Não há títulos para gerar remessa"));
}

void RecusarOutroLayout(const TvqCobranca& cobranca, const QString& banco, const QString& nome)
{
    if (cobranca.LayoutArquivo != laCNAB240)
        throw EvqCobranca(QStringLiteral("CNAB240 é o único layout disponível para o banco %1 - %2").arg(banco, nome));
}

void VerificarBancoTitulo240(const TvqTitulo& t, const QString& banco, const QString& nome)
{
    if (FormatarCampo(t.Cedente.ContaBancaria.Banco.Codigo(), 3, false, u'0') != banco)
        throw EvqCobranca(QStringLiteral("O título (Nosso Número: %1) não pertence ao banco %2 (%3)")
                              .arg(t.NossoNumero, banco, nome));
}

} // namespace cnab240
