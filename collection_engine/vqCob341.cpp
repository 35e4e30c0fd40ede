#include "collection_engine/vqCob341.h"

#include "collection_engine/registro_cnab.h"

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco341)

namespace cob341 {

const QString kCodigo = QStringLiteral("341");

QString agencia(const TvqTitulo& t) { return N(t.Cedente.ContaBancaria.CodigoAgencia, 4); }
QString conta(const TvqTitulo& t) { return N(t.Cedente.ContaBancaria.NumeroConta, 5); }

QString codigoOcorrencia(const TvqTitulo& t)
{
    switch (t.TipoOcorrencia) {
    case toRemessaRegistrar: return QStringLiteral("01");
    case toRemessaBaixar: return QStringLiteral("02");
    case toRemessaConcederAbatimento: return QStringLiteral("04");
    case toRemessaCancelarAbatimento: return QStringLiteral("05");
    case toRemessaAlterarVencimento: return QStringLiteral("06");
    case toRemessaProtestar: return QStringLiteral("09");
    case toRemessaCancelarInstrucaoProtesto: return QStringLiteral("18");
    case toRemessaDispensarJuros: return QStringLiteral("47");
    default: break;
    }
    throw EvqCobranca(QStringLiteral("Ocorrência inválida em remessa - Nosso número: %1 / Seu número: %2")
                          .arg(t.NossoNumero, t.SeuNumero));
}

QString codigoEspecie(TEspecieDocumento especie)
{
    switch (especie) {
    case edContrato: return QStringLiteral("06");
    case edCosseguros: return QStringLiteral("07");
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: return QStringLiteral("01");
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: return QStringLiteral("08");
    case edLetraCambio: return QStringLiteral("09");
    case edMensalidadeEscolar: return QStringLiteral("04");
    case edNotaDebito: return QStringLiteral("13");
    case edNotaPromissoria:
    case edNotaPromissoriaRural: return QStringLiteral("02");
    case edNotaSeguro: return QStringLiteral("03");
    case edRecibo: return QStringLiteral("05");
    default: break;
    }
    return QStringLiteral("99");
}

} // namespace cob341

QString TvqBanco341::GetNomeBanco()
{
    return QStringLiteral("Banco Itau SA  ");
}

QString TvqBanco341::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    return modulo10(cob341::agencia(t) + cob341::conta(t) + N(t.Carteira, 3) + N(t.NossoNumero, 8));
}

QString TvqBanco341::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    const QString agencia = DigitosCampoLivre(cb.CodigoAgencia, 4, QStringLiteral("agência"), TvqDado::Agencia);
    const QString conta = DigitosCampoLivre(cb.NumeroConta, 5, QStringLiteral("conta"), TvqDado::Conta);
    return DigitosCampoLivre(t.Carteira, 3, QStringLiteral("carteira"), TvqDado::Carteira)
        + DigitosCampoLivre(t.NossoNumero, 8, QStringLiteral("nosso número"), TvqDado::NossoNumero)
        + CalcularDigitoNossoNumero(t) + agencia + conta + modulo10(agencia + conta) + QStringLiteral("000");
}

void TvqBanco341::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    agenciaCodigoCedente = cob341::agencia(t) + u'/' + N(t.Cedente.CodigoCedente, 5) + u'-' + t.Cedente.DigitoCodigoCedente;
    especie.clear();
    carteira = N(t.Carteira, 3);
    nossoNumero = N(t.Carteira, 3) + u'/' + N(t.NossoNumero, 8) + u'-' + t.DigitoNossoNumero();
}

bool TvqBanco341::GerarRemessa(TvqCobranca& cobranca, QStringList& remessa)
{
    if (cobranca.LayoutArquivo != laCNAB400)
        return false;
    return GerarRemessaCNAB400(cobranca, remessa);
}

bool TvqBanco341::GerarRemessaCNAB400(TvqCobranca& cobranca, QStringList& remessa)
{
    remessa.clear();
    const QString nome = GetNomeBanco();
    const TvqTitulo& primeiro = cobranca.Titulos.ObterTitulo(0);
    const TvqContaBancaria& contaCedente = primeiro.Cedente.ContaBancaria;
    int sequencia = 1;

    const auto adicionar = [&remessa](const QString& registro) {
        VerificarTamanhoRegistro(registro, 400);
        remessa.append(registro);
    };

    adicionar(QStringLiteral("01REMESSA01") + A(QStringLiteral("COBRANCA"), 15) + N(contaCedente.CodigoAgencia, 4)
              + QStringLiteral("00") + N(contaCedente.NumeroConta, 5) + A(contaCedente.DigitoConta, 1) + B(8)
              + A(primeiro.Cedente.Nome, 30) + N(contaCedente.Banco.Codigo(), 3) + QStringLiteral("BANCO ITAU SA  ")
              + FormatarData(cobranca.DataArquivo.date(), QStringLiteral("ddMMyy")) + B(294) + QStringLiteral("000001"));

    for (int i = 0; i < cobranca.Titulos.Count(); ++i) {
        const TvqTitulo& t = cobranca.Titulos.ObterTitulo(i);
        VerificarBancoTitulo(t, cob341::kCodigo, nome);
        const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
        const TvqEndereco& end = t.Sacado.Endereco;

        adicionar(QStringLiteral("1") + N(CodigoInscricao(t.Cedente.TipoInscricao), 2) + N(t.Cedente.NumeroCPFCGC, 14)
                  + N(cb.CodigoAgencia, 4) + QStringLiteral("00") + N(cb.NumeroConta, 5) + A(cb.DigitoConta, 1)
                  + B(4) + Z(4) + A(t.SeuNumero, 25) + cnab::NossoNumeroNumerico(t, t.NossoNumero, 8) + Z(13) + N(t.Carteira, 3) + B(21)
                  + QStringLiteral("I") + cob341::codigoOcorrencia(t) + A(t.NumeroDocumento, 10)
                  + FormatarData(t.DataVencimento, QStringLiteral("ddMMyy")) + FormatarValor(t.ValorDocumento, 13)
                  + N(cb.Banco.Codigo(), 3) + Z(5) + cob341::codigoEspecie(t.EspecieDocumento)
                  + (t.AceiteDocumento == adSim ? QStringLiteral("A") : QStringLiteral("N"))
                  + FormatarData(t.DataDocumento, QStringLiteral("ddMMyy")) + QStringLiteral("00")
                  + QStringLiteral("00") + FormatarValor(t.JurosPorDia(), 13)
                  + FormatarData(t.DataDesconto, QStringLiteral("ddMMyy")) + FormatarValor(t.ValorDesconto, 13)
                  + FormatarValor(t.ValorIOF, 13) + FormatarValor(t.ValorAbatimento, 13)
                  + N(CodigoInscricao(t.Sacado.TipoInscricao), 2) + N(t.Sacado.NumeroCPFCGC, 14)
                  + A(t.Sacado.Nome, 30) + B(10) + A(end.Rua + u' ' + end.Numero + u' ' + end.Complemento, 40)
                  + A(end.Bairro, 12) + L0(end.CEP(), 8) + A(end.Cidade, 15) + RS(end.Estado(), 2) + B(30)
                  + QStringLiteral("    ") + QStringLiteral("000000") + QStringLiteral("00") + QStringLiteral(" ")
                  + N(++sequencia, 6));

        if (t.MultaEmValor() > 0) {
            // Code "1", the fine as an amount, from the day after the due date.
            adicionar(QStringLiteral("21") + FormatarData(t.DataVencimento.addDays(1), QStringLiteral("ddMMyyyy"))
                      + FormatarValor(t.MultaEmValor(), 13) + B(371) + N(++sequencia, 6));
        }
    }

    adicionar(QStringLiteral("9") + B(393) + N(++sequencia, 6));
    return true;
}
