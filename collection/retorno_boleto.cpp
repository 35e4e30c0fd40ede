#include "collection/retorno_boleto.h"

#include "collection/recusas_boleto.h"
#include "collection_engine/retorno.h"
#include "collection_engine/vqCob001.h"

#include "services/funcoes_texto.h"

namespace {

// The field at 1-based inclusive positions; a line that ends early gives what it has.
QString campoRetorno(QStringView linha, int de, int ate)
{
    if (de > linha.size())
        return {};
    return linha.mid(de - 1, qMin<qsizetype>(ate, linha.size()) - de + 1).toString();
}

bool soDigitosRetorno(QStringView texto)
{
    if (texto.isEmpty())
        return false;
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A header value as an integer text: leading zeros of the file do not count.
QString inteiroRetorno(const QString& texto)
{
    const QString t = texto.trimmed();
    if (!soDigitosRetorno(t))
        return t;
    qsizetype i = 0;
    while (i + 1 < t.size() && t.at(i) == u'0')
        ++i;
    return t.mid(i);
}

struct BancoRetorno {
    const char* codigo;
    const char* nome;  // after the code
    const char* frase; // the bank in the account warnings
};
const BancoRetorno bancosRetorno[] = {
    {"001", " - BANCO DO BRASIL", "   do Banco do Brasil  "},
    {"085", " - AILOS", "   da Ailos  "},
    {"104", " - CAIXA", "   da Caixa  "},
    {"237", " - BRADESCO", "   do Bradesco  "},
    {"341", " - BANCO ITAU", "   do Banco Itau  "},
};
const BancoRetorno* bancoRetorno(const QString& codigo)
{
    for (const BancoRetorno& b : bancosRetorno)
        if (codigo == QLatin1String(b.codigo))
            return &b;
    return nullptr;
}

// The header checks: blank after trimming, or not a number.
QString verificarRetorno(const QString& valor, const char* oQue)
{
    const QString o = QString::fromUtf8(oQue);
    if (valor.trimmed().isEmpty())
        return QStringLiteral("O Sistema não Conseguiu Ler %1 do Arquivo de Retorno. A Importação será Abortada.").arg(o);
    if (!soDigitosRetorno(valor.trimmed()))
        return QStringLiteral("O Sistema Encontrou Problemas ao Ler %1 do Arquivo de Retorno. A Importação será "
                              "Abortada.")
            .arg(o);
    return {};
}

std::optional<qint64> numeroRetorno(QStringView digitos)
{
    if (!soDigitosRetorno(digitos) || digitos.size() > 18)
        return std::nullopt;
    const qint64 n = digitos.toLongLong();
    return n > 0 ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

QString BancoDoRetorno(QStringView primeiraLinha)
{
    const QString cnab240 = campoRetorno(primeiraLinha, 1, 3);
    if (cnab240 == QLatin1String("001") || cnab240 == QLatin1String("085") || cnab240 == QLatin1String("104"))
        return cnab240;
    const QString cnab400 = campoRetorno(primeiraLinha, 77, 79);
    if (cnab400 == QLatin1String("237") || cnab400 == QLatin1String("341"))
        return cnab400;
    return {};
}

LeituraCabecalhoRetorno LerCabecalhoRetorno(const QStringList& linhas)
{
    LeituraCabecalhoRetorno r;
    CabecalhoRetorno& c = r.cabecalho;
    const QString primeira = linhas.isEmpty() ? QString() : linhas.first();
    c.banco = BancoDoRetorno(primeira);
    if (c.banco.isEmpty()) {
        r.erro = QStringLiteral("Arquivo de Retorno da Remessa dos Boletos Bancários Inválido. Verifique...");
        return r;
    }
    struct Campo {
        int de, ate;
        const char* nome;
        QString* destino;
    };
    // The 237 agency and account stand in each detail (21-37: zero,
    // carteira, agency, account of seven digits and its digit); the first is
    // read. 341: 27-30 agency, 31-32 zeros, 33-37 account, 38 its digit.
    int linha = 1;
    std::vector<Campo> campos;
    if (c.banco == QLatin1String("237")) {
        linha = 2;
        campos = {{25, 29, "agência", &c.agencia}, {30, 36, "conta", &c.conta}, {37, 37, "dígito da conta", &c.digitoConta}};
    } else if (c.banco == QLatin1String("341")) {
        campos = {{27, 30, "agência", &c.agencia}, {33, 37, "conta", &c.conta}, {38, 38, "dígito da conta", &c.digitoConta}};
    } else if (c.banco == QLatin1String("104")) {
        campos = {{40, 47, "convênio", &c.convenio}, {53, 57, "agência", &c.agencia},
                  {58, 58, "dígito da agência", &c.digitoAgencia}};
    } else {
        campos = {{53, 57, "agência", &c.agencia}, {58, 58, "dígito da agência", &c.digitoAgencia},
                  {c.banco == QLatin1String("001") ? 59 : 64, 70, "conta", &c.conta},
                  {71, 71, "dígito da conta", &c.digitoConta}};
    }
    const QString texto = linhas.size() >= linha ? linhas.at(linha - 1) : QString();
    for (const Campo& campo : campos) {
        // A line that ends inside the header's fields was cut: its numbers
        // would read as shorter ones.
        if (!texto.isEmpty() && texto.size() < campo.ate) {
            const retorno::Linha l(texto, linha);
            r.erro = l.Mensagem(campo.de, campo.ate, QString::fromUtf8(campo.nome), l.cortada());
            return r;
        }
        *campo.destino = campoRetorno(texto, campo.de, campo.ate);
    }
    c.digitoAgencia = c.digitoAgencia.trimmed();
    c.digitoConta = c.digitoConta.trimmed();
    r.erro = verificarRetorno(c.banco, "o Código do Banco");
    if (r.erro.isEmpty())
        r.erro = verificarRetorno(c.agencia, "a Agência Bancária");
    if (r.erro.isEmpty())
        r.erro = c.banco == QLatin1String("104") ? verificarRetorno(c.convenio, "o Nº do Convênio")
                                                 : verificarRetorno(c.conta, "o Nº da Conta Bancária");
    return r;
}

QString NomeBancoRetorno(const QString& codigo)
{
    const BancoRetorno* b = bancoRetorno(codigo);
    return b ? QString::fromUtf8(b->nome) : QString();
}

QString MensagemContaRetorno(const CabecalhoRetorno& c, bool outraEmpresa, const QString& instituicao)
{
    const BancoRetorno* b = bancoRetorno(c.banco);
    const QString conta = c.banco == QLatin1String("104") ? inteiroRetorno(c.convenio) : inteiroRetorno(c.conta);
    QString m = QStringLiteral("A Agência Bancária   ") + inteiroRetorno(c.agencia) + QStringLiteral(" - ")
                + c.digitoAgencia + QStringLiteral("   Nº da Conta   ") + conta + QStringLiteral(" - ") + c.digitoConta
                + (b ? QString::fromUtf8(b->frase) : QString());
    if (outraEmpresa)
        m += QStringLiteral("Não está Configurada\rpara a Empresa  ") + instituicao;
    else
        m += QStringLiteral("Não foi Encontrado no Sistema.");
    return m + QStringLiteral("\r\rA Importação será Abortada.\r\r") +
           OndeContaRetorno(c.banco == QLatin1String("104"));
}

std::optional<qint64> NumeroBoletoDoNossoNumero(int banco, const QVariantMap& conta, const QString& nossoNumero)
{
    const QString nnTexto = nossoNumero.trimmed();
    const QStringView nn = nnTexto;
    if (!soDigitosRetorno(nn))
        return std::nullopt;
    const auto texto = [&conta](const char* c) { return conta.value(QString::fromLatin1(c)).toString().trimmed(); };
    // The number after a prefix the filling put in front of it, both of fixed width.
    const auto aposPrefixo = [nn](const QString& prefixo, qsizetype largura) -> std::optional<qint64> {
        if (nn.size() != prefixo.size() + largura || !nn.startsWith(prefixo))
            return std::nullopt;
        return numeroRetorno(nn.mid(prefixo.size()));
    };
    switch (banco) {
    case 1: {
        // The convênio and the sequence, in the widths of the convênio's length.
        const QString convenio = texto("CONVENIO_BOLETO");
        const std::optional<LargurasNossoNumero001> larguras = LargurasNossoNumeroConvenio001(convenio.size());
        if (convenio.isEmpty() || !soDigitosRetorno(convenio) || !larguras)
            return std::nullopt;
        return aposPrefixo(CompletarZerosEsquerda(convenio, larguras->convenio), larguras->sequencia);
    }
    case 85: {
        // The account in seven digits, its digit, then nine digits.
        const QString numeroConta = texto("NUMERO_CONTA_BOLETO");
        const QString digito = texto("DIGITO_CONTA_BOLETO");
        if (!soDigitosRetorno(numeroConta) || numeroConta.size() > 7 || digito.size() != 1)
            return std::nullopt;
        return aposPrefixo(CompletarZerosEsquerda(numeroConta, 7) + digito, 9);
    }
    case 104: {
        // SIGCB: the modality and fifteen digits. SICOB by carteira: "82"
        // and eight digits (11), "9" and nine (12), otherwise ten digits.
        if (texto("LAYOUT_ARQUIVO") == QLatin1String("SIGCB")) {
            const QStringView modalidade = nn.left(2);
            if (modalidade != u"11" && modalidade != u"14" && modalidade != u"21" && modalidade != u"24")
                return std::nullopt;
            return aposPrefixo(modalidade.toString(), 15);
        }
        const QString carteira = CompletarZerosEsquerda(texto("CARTEIRA_BOLETO"), 2);
        if (carteira == QLatin1String("11"))
            return aposPrefixo(QStringLiteral("82"), 8);
        if (carteira == QLatin1String("12"))
            return aposPrefixo(QStringLiteral("9"), 9);
        return aposPrefixo(QString(), 10);
    }
    case 237:
        return nn.size() <= 11 ? numeroRetorno(nn) : std::nullopt;
    case 341:
        return nn.size() <= 8 ? numeroRetorno(nn) : std::nullopt;
    default:
        return std::nullopt;
    }
}
