#include "collection_engine/boleto/preparar_boleto.h"

#include "platform/os/numbers.h"
#include "platform/ui/edit_mask.h"

#include <QDir>
#include <QFileInfo>

namespace prepararboleto {

QString data(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// "R$ #,##0.00"
QString moeda(double valor)
{
    return QStringLiteral("R$ ") + os::formatNumber(valor, 2);
}

// "#,##0.00"
QString numero(double valor)
{
    return os::formatNumber(valor, 2);
}

bool bancoDoBrasil(const QString& banco)
{
    return banco == QLatin1String("001") || banco == QLatin1String("P01");
}

QString linhaProtesto(const TvqTitulo& t, const QString& banco)
{
    if (!t.DataProtesto.isValid() || !t.DataVencimento.isValid() || t.DataProtesto <= t.DataVencimento)
        return {};
    const int dias = DiasEntreDatas(t.DataVencimento, t.DataProtesto);
    const bool negativar = t.NegativarProtesto == QLatin1String("2");
    const bool bancoProprio = bancoDoBrasil(banco) || banco == QLatin1String("085");
    const bool diaUtil = dias < 6 && banco != QLatin1String("085");
    QString inicio;
    if (bancoProprio)
        inicio = negativar ? QStringLiteral("Negativar no ") : QStringLiteral("Protestar no ");
    else
        inicio = negativar ? QStringLiteral("Sujeito a negativação no ") : QStringLiteral("Sujeito a protesto no ");
    return inicio + QString::number(dias)
        + (diaUtil ? QStringLiteral("º dia útil após o vencimento.") : QStringLiteral("º dia corrido após o vencimento."));
}

QString linhaJuros(const TvqTitulo& t, const QString& banco)
{
    const double valor = t.ImprimeValorMoraJuros ? t.ValorMoraJuros : t.PercentualMoraJuros;
    if (valor == 0)
        return banco == QLatin1String("001") ? QStringLiteral("Após o vencimento cobrar juros.") : QString();
    const QString figura = t.ImprimeValorMoraJuros ? moeda(valor) : numero(valor) + u'%';
    const QString periodo = t.TipoMoraJuros == QLatin1String("Dia") ? QStringLiteral(" por dia de atraso")
                                                                      : QStringLiteral(" por mês de atraso");
    if (!t.DataMoraJuros.isValid())
        return QStringLiteral("Cobrar juros de ") + figura + periodo + u'.';
    if (banco == QLatin1String("085"))
        return QStringLiteral("Após o vencimento, cobrar juros de ") + figura + periodo;
    return QStringLiteral("Cobrar juros de ") + figura + periodo + QStringLiteral(" para pagamento a partir de ")
        + data(t.DataMoraJuros);
}

QString linhaMulta(const TvqTitulo& t, const QString& banco)
{
    QString figura;
    if (t.ImprimeValorMulta && t.ValorMulta != 0)
        figura = moeda(t.ValorMulta);
    else if (!t.ImprimeValorMulta && t.PercentualMulta != 0)
        figura = numero(t.PercentualMulta) + u'%';
    else
        return {};
    if (banco == QLatin1String("085"))
        return QStringLiteral("Após o vencimento, cobrar multa de ") + figura + u'.';
    return QStringLiteral("Cobrar multa de ") + figura + QStringLiteral(" após o vencimento.");
}

// The banks whose logo the page can show in place of their name.
bool temLogo(const QString& banco)
{
    return banco == QLatin1String("237") || banco == QLatin1String("104") || banco == QLatin1String("085")
        || banco == QLatin1String("756");
}

QString arquivoLogo(const QString& pasta, const QString& banco)
{
    if (pasta.isEmpty() || !temLogo(banco))
        return {};
    const QDir dir(pasta);
    for (const char* extensao : {"png", "jpg", "jpeg", "bmp"}) {
        const QString caminho = dir.filePath(banco + u'.' + QLatin1String(extensao));
        if (QFileInfo(caminho).isFile())
            return caminho;
    }
    return {};
}

QString avisoCooperativa(const TvqTitulo& t, const ConfiguracaoBoleto& configuracao)
{
    const QString& chave = t.TipoLayout;
    if (chave != QLatin1String("VIACREDI") && chave != QLatin1String("CRED CREA") && chave != QLatin1String("CRESOL"))
        return {};
    const QString site = configuracao.SitesCooperativas.value(chave).trimmed();
    if (site.isEmpty())
        return {};
    return QStringLiteral("Após o vencimento acessar o site: ") + site + QStringLiteral(" para atualizar seu boleto.");
}

// The bank's code as the boleto prints it.
QString codigoImpresso(const TvqTitulo& t, const QString& banco)
{
    if (t.TipoLayout == QLatin1String("CECRED"))
        return QStringLiteral("085-1");
    if (t.TipoLayout == QLatin1String("CRED CREA"))
        return QStringLiteral("085-0");
    // The code bank 748 publishes; its modulo-11 digit would read 748-0.
    if (banco == QLatin1String("748"))
        return QStringLiteral("748-X");
    return banco + u'-' + t.Cedente.ContaBancaria.Banco.Digito();
}

QString nomeImpresso(const TvqTitulo& t)
{
    if (t.TipoLayout == QLatin1String("CECRED") || t.TipoLayout == QLatin1String("CRED CREA"))
        return t.TipoLayout;
    return t.Cedente.ContaBancaria.Banco.Nome();
}

QString cpfCnpj(const TvqPessoa& sacado)
{
    switch (sacado.TipoInscricao) {
    case tiPessoaFisica:
        return QStringLiteral("CPF: ") + FormatarMascara(QStringLiteral("!000\\.000\\.000\\-00;0; "), sacado.NumeroCPFCGC);
    case tiPessoaJuridica:
        return QStringLiteral("CNPJ: ")
            + FormatarMascara(QStringLiteral("!00\\.000\\.000\\/0000\\-00;0; "), sacado.NumeroCPFCGC);
    case tiOutro: break;
    }
    return sacado.NumeroCPFCGC;
}

} // namespace prepararboleto

QString FormatarMascara(const QString& mascara, const QString& texto)
{
    return ui::EditMask(mascara).format(texto);
}

QStringList InstrucoesBoleto(const TvqTitulo& t)
{
    using namespace prepararboleto;
    const QString banco = FormatarCampo(t.Cedente.ContaBancaria.Banco.Codigo(), 3, false, u'0');
    QStringList linhas;
    const auto juntar = [&linhas](const QString& linha) {
        if (!linha.isEmpty())
            linhas.append(linha);
    };
    juntar(linhaProtesto(t, banco));
    if (t.ValorAbatimento != 0)
        juntar(QStringLiteral("Conceder abatimento de ") + moeda(t.ValorAbatimento)
               + QStringLiteral(" para pagamento até ")
               + data(t.DataAbatimento.isValid() ? t.DataAbatimento : t.DataVencimento));
    if (t.ValorDesconto != 0)
        juntar(QStringLiteral("Conceder desconto de ") + moeda(t.ValorDesconto)
               + QStringLiteral(" por dia de antecipação")
               + (t.DataDesconto.isValid() ? QStringLiteral(" para pagamento até ") + data(t.DataDesconto) : QString()));
    juntar(linhaJuros(t, banco));
    juntar(linhaMulta(t, banco));
    linhas.append(t.Instrucoes);
    return linhas;
}

DadosBoleto PrepararBoleto(TvqTitulo t, const ConfiguracaoBoleto& configuracao, const QDate& dataProcessamento)
{
    using namespace prepararboleto;
    const QString banco = FormatarCampo(t.Cedente.ContaBancaria.Banco.Codigo(), 3, false, u'0');

    // The agreement is lengthened on this copy only: the caller's title stays as it was.
    t.Convenio = t.Convenio.rightJustified(banco == QLatin1String("399") ? 5 : 6, u'0');

    QString agenciaCodigoCedente = t.Cedente.ContaBancaria.CodigoAgencia + u'/' + t.Cedente.CodigoCedente;
    QString especie;
    QString carteira = t.Carteira;
    QString nossoNumero;
    if (t.Carteira.left(2) == QLatin1String("11"))
        nossoNumero = t.NossoNumero + t.DigitoNossoNumero();
    else if (t.Convenio.size() == 7 || (t.Convenio.size() == 6 && t.Carteira.startsWith(QLatin1String("18"))))
        nossoNumero = t.NossoNumero;
    else if (banco != QLatin1String("085"))
        nossoNumero = t.NossoNumero + u'-' + t.DigitoNossoNumero();
    else
        nossoNumero = t.NossoNumero;
    t.FormatarBoleto(agenciaCodigoCedente, nossoNumero, carteira, especie);

    DadosBoleto d;
    d.Logo = arquivoLogo(configuracao.PastaLogos, banco);
    const QString nomeBanco = t.Cedente.ContaBancaria.Banco.Nome();
    d.Titulo = QStringLiteral("Cobrança - ") + nomeBanco + QStringLiteral(" - Sacado: ") + t.Sacado.Nome;

    const bool sicredi = t.TipoLayout == QLatin1String("SICREDI");
    const TvqEndereco& end = t.Sacado.Endereco;
    const QHash<QString, QString> parte1 = {
        {QStringLiteral("txtNomeBanco"), nomeImpresso(t)},
        {QStringLiteral("txtCodigoBanco"), codigoImpresso(t, banco)},
        {QStringLiteral("txtLocalPagamento"), t.LocalPagamento.toUpper()},
        {QStringLiteral("txtDataVencimento"), data(t.DataVencimento)},
        {QStringLiteral("txtNomeCedente"), t.Cedente.Nome.toUpper()},
        {QStringLiteral("txtAgenciaCodigoCedente"), agenciaCodigoCedente},
        {QStringLiteral("txtDataDocumento"), data(t.DataDocumento)},
        {QStringLiteral("txtNumeroDocumento"), t.NumeroDocumento},
        {QStringLiteral("txtEspecieDocumento"), especie},
        {QStringLiteral("txtAceite"), t.AceiteDocumento == adSim ? QStringLiteral("S") : QStringLiteral("N")},
        {QStringLiteral("txtDataProcessamento"), data(dataProcessamento)},
        {QStringLiteral("txtNossoNumero"), nossoNumero},
        {QStringLiteral("txtUsoBanco"), QString()},
        {QStringLiteral("lblCarteira"), sicredi ? QString() : QStringLiteral("Carteira")},
        {QStringLiteral("txtCarteira"), sicredi ? QString() : carteira},
        {QStringLiteral("txtEspecieMoeda"), QStringLiteral("R$")},
        {QStringLiteral("txtQuantidadeMoeda"), QString()},
        {QStringLiteral("txtValorMoeda"), QString()},
        {QStringLiteral("txtValorDocumento"), numero(t.ValorDocumento)},
        {QStringLiteral("txtInstrucoes"), InstrucoesBoleto(t).join(u'\n')},
        {QStringLiteral("txtValorDescontoAbatimento"), QString()},
        {QStringLiteral("txtValorDescontoAbatimentoB"), QString()},
        {QStringLiteral("txtValorMoraMulta"), QString()},
        {QStringLiteral("txtValorMoraMultaB"), t.ValorOutrasDespesas > 0 ? numero(t.ValorOutrasDespesas) : QString()},
        {QStringLiteral("txtValorCobrado"), QString()},
        {QStringLiteral("txtSacadoNome"), t.Sacado.Nome.toUpper()},
        {QStringLiteral("txtSacadoCPFCGC"), cpfCnpj(t.Sacado)},
        {QStringLiteral("txtSacadoRuaNumeroComplemento"),
         (end.Rua + QStringLiteral(", ") + end.Numero + QStringLiteral("   ") + end.Complemento).toUpper()},
        {QStringLiteral("txtSacadoCEPBairroCidadeEstado"),
         QStringList{FormatarMascara(QStringLiteral("00000-000;0; "), end.CEP()), end.Bairro, end.Cidade, end.Estado()}
             .join(QStringLiteral("    "))
             .toUpper()},
        {QStringLiteral("txtCodigoBaixa"), nossoNumero},
        {QStringLiteral("txtsite"), avisoCooperativa(t, configuracao)},
    };
    for (auto it = parte1.cbegin(); it != parte1.cend(); ++it) {
        // The notice labels are numbered in every part, txtsite1 to txtsite3.
        const bool numerado = it.key() == QLatin1String("txtsite");
        d.Textos.insert(numerado ? it.key() + u'1' : it.key(), it.value());
        d.Textos.insert(it.key() + u'2', it.value());
        d.Textos.insert(it.key() + u'3', it.value());
    }

    const TvqCobCodBar codigo = t.CodigoBarrasTitulo();
    d.CodigoBarras = codigo.CodigoBarras;
    d.PadraoBarras = codigo.CodigoBarrasI25();
    d.Textos.insert(QStringLiteral("txtLinhaDigitavel3"), codigo.LinhaDigitavel());
    return d;
}
