#include "transport/participantes_cte.h"

#include "invoice/chave_acesso.h"
#include "services/funcoes_texto.h"
#include "services/mensagens.h"
#include "transport/regras_cte.h"

#include <QDate>

namespace {

QVariant textoOuNulo(const QString& t)
{
    return t;
}

// The fifteen columns of a party group, from their values (null: emptied).
void grupo(QVariantMap& m, const QString& parte, const std::function<QVariant(const char*)>& valor)
{
    for (const char* sufixo : {"NOME", "FANTASIA", "ENDERECO", "NUMERO_ENDERECO", "BAIRRO", "CEP", "CIDADE",
                               "NOME_CIDADE", "ESTADO", "CNPJ_CPF", "IE_RG", "TIPO_IE", "FONE", "PAIS", "NOME_PAIS"})
        m.insert(QString::fromLatin1(sufixo) + QLatin1Char('_') + parte, valor(sufixo));
}

QVariant campoCliente(const ClienteParticipanteCte& c, const QString& s)
{
    if (s == QLatin1String("NOME")) return textoOuNulo(c.nome);
    if (s == QLatin1String("FANTASIA")) return textoOuNulo(c.fantasia);
    if (s == QLatin1String("ENDERECO")) return textoOuNulo(c.endereco);
    if (s == QLatin1String("NUMERO_ENDERECO")) return textoOuNulo(c.numeroEndereco);
    if (s == QLatin1String("BAIRRO")) return textoOuNulo(c.bairro);
    if (s == QLatin1String("CEP")) return textoOuNulo(c.cep);
    if (s == QLatin1String("CIDADE")) return c.codigoCidade;
    if (s == QLatin1String("NOME_CIDADE")) return textoOuNulo(c.cidade);
    if (s == QLatin1String("ESTADO")) return textoOuNulo(c.estado);
    if (s == QLatin1String("CNPJ_CPF")) return textoOuNulo(c.cnpjCpf);
    if (s == QLatin1String("IE_RG")) return textoOuNulo(c.ieRg);
    if (s == QLatin1String("TIPO_IE")) return textoOuNulo(c.tipoIe);
    if (s == QLatin1String("FONE")) return textoOuNulo(c.fone);
    if (s == QLatin1String("PAIS")) return c.pais;
    return textoOuNulo(c.nomePais);
}

QVariant campoTransportadora(const TransportadoraCte& t, const QString& s, const QString& tipoIe)
{
    if (s == QLatin1String("NOME")) return textoOuNulo(t.nome);
    if (s == QLatin1String("FANTASIA")) return textoOuNulo(t.fantasia);
    if (s == QLatin1String("ENDERECO")) return textoOuNulo(t.endereco);
    if (s == QLatin1String("NUMERO_ENDERECO")) return textoOuNulo(t.numeroEndereco);
    if (s == QLatin1String("BAIRRO")) return textoOuNulo(t.bairro);
    if (s == QLatin1String("CEP")) return textoOuNulo(t.cep);
    if (s == QLatin1String("CIDADE")) return t.codigoCidade;
    if (s == QLatin1String("NOME_CIDADE")) return textoOuNulo(t.cidade);
    if (s == QLatin1String("ESTADO")) return textoOuNulo(t.estado);
    if (s == QLatin1String("CNPJ_CPF")) return textoOuNulo(t.cnpjCpf);
    if (s == QLatin1String("IE_RG")) return textoOuNulo(t.ieRg);
    if (s == QLatin1String("TIPO_IE")) return tipoIe;
    if (s == QLatin1String("FONE")) return textoOuNulo(t.fone);
    if (s == QLatin1String("PAIS")) return t.pais;
    return textoOuNulo(t.nomePais);
}

} // namespace

QVariantMap ColunasParticipanteCte(const QString& parte, const std::optional<ClienteParticipanteCte>& cliente)
{
    QVariantMap m;
    if (parte.isEmpty() || parte == parte_cte::Expedidor)
        return m;
    m.insert(parte, cliente ? QVariant(cliente->cadastro) : QVariant());
    grupo(m, parte, [&](const char* s) { return cliente ? campoCliente(*cliente, QString::fromLatin1(s)) : QVariant(); });
    if (parte == parte_cte::Tomador)
        m.insert(QStringLiteral("CONSUMIDOR_FINAL"), cliente ? textoOuNulo(cliente->consumidorFinal) : QVariant());
    if (parte == parte_cte::Destinatario) {
        const auto v = [&](auto campo) -> QVariant { return cliente ? QVariant(campo(*cliente)) : QVariant(); };
        m.insert(QStringLiteral("CONSUMIDOR_FINAL"), v([](const auto& c) { return c.consumidorFinal; }));
        m.insert(QStringLiteral("LOCAL_ENTREGA"), v([](const auto& c) { return c.localEntrega; }));
        m.insert(QStringLiteral("ENDERECO_ENTREGA"), v([](const auto& c) { return c.enderecoEntrega; }));
        m.insert(QStringLiteral("NUMERO_ENDERECO_ENTREGA"), v([](const auto& c) { return c.numeroEnderecoEntrega; }));
        m.insert(QStringLiteral("BAIRRO_ENTREGA"), v([](const auto& c) { return c.bairroEntrega; }));
        m.insert(QStringLiteral("CEP_ENTREGA"), v([](const auto& c) { return c.cepEntrega; }));
        m.insert(QStringLiteral("CIDADE_ENTREGA"), v([](const auto& c) { return c.codigoCidadeEntrega; }));
        m.insert(QStringLiteral("NOME_CIDADE_ENTREGA"), v([](const auto& c) { return c.cidadeEntrega; }));
        m.insert(QStringLiteral("ESTADO_ENTREGA"), v([](const auto& c) { return c.estadoEntrega; }));
        m.insert(QStringLiteral("CNPJ_CPF_ENTREGA"), v([](const auto& c) { return c.cnpjCpfEntrega; }));
        m.insert(QStringLiteral("TIPO_IE_ENTREGA"), v([](const auto& c) { return c.tipoIeEntrega; }));
    }
    return m;
}

QString TipoIeExpedidor(const QString& cnpjCpf, const QString& ieRg)
{
    const QString ie = ieRg.trimmed().toUpper();
    if (cnpjCpf.size() != 18 || ie.isEmpty())
        return QStringLiteral("NÃO CONTRIBUINTE");
    if (ie == QLatin1String("ISENTO") || ie == QLatin1String("ISENTA"))
        return QStringLiteral("ISENTO");
    return QStringLiteral("CONTRIBUINTE");
}

QVariantMap ColunasExpedidorCte(const std::optional<TransportadoraCte>& t, bool comoTomador)
{
    QVariantMap m;
    const QString tipoIe = t ? TipoIeExpedidor(t->cnpjCpf, t->ieRg) : QString();
    const auto valor = [&](const char* s) {
        return t ? campoTransportadora(*t, QString::fromLatin1(s), tipoIe) : QVariant();
    };
    m.insert(QStringLiteral("EMISSOR_DOC_ANTERIOR"), t ? QVariant(t->cadastro) : QVariant());
    grupo(m, parte_cte::Expedidor, valor);
    if (comoTomador) {
        m.insert(parte_cte::Tomador, t ? QVariant(t->cadastro) : QVariant());
        grupo(m, parte_cte::Tomador, valor);
    }
    return m;
}

EfeitoTomadorCte EfeitoTipoTomador(const QString& tipoTomador)
{
    using A = EfeitoTomadorCte::Acao;
    if (tipoTomador == QLatin1String("Remetente"))
        return {A::CopiarParte, parte_cte::Remetente};
    if (tipoTomador == QStringLiteral("Destinatário"))
        return {A::CopiarParte, parte_cte::Destinatario};
    if (tipoTomador == QLatin1String("Expedidor"))
        return {A::CopiarExpedidor, {}};
    // "Outro" is typed on its own tab; "Recebedor" waits for the receiver to be loaded.
    return {A::Limpar, {}};
}

bool ParteEhTomador(const QString& parte, const QString& tipoTomador)
{
    return (parte == parte_cte::Remetente && tipoTomador == QLatin1String("Remetente"))
           || (parte == parte_cte::Destinatario && tipoTomador == QStringLiteral("Destinatário"))
           || (parte == parte_cte::Recebedor && tipoTomador == QLatin1String("Recebedor"));
}

std::optional<RecusaCte> ConferirGravacaoCte(const CabecalhoCte& c, bool doBotao,
                                             const std::function<bool(const QString&)>& confirmar)
{
    const auto permissoes = cte::PermissoesDoStatus(c.status);
    if (!permissoes.editar)
        return RecusaCte{QStringLiteral("Conhecimento de Transporte com Status \"%1\". Impossível Alterar o Registro.")
                             .arg(c.status),
                         QStringLiteral("NUMERO"), QString(), true};
    const auto data = [](const QString& t) { return QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy")); };
    const auto exigir = [](bool falta, const QString& rotulo, const QString& campo,
                           const QString& aba = QString()) -> std::optional<RecusaCte> {
        if (falta)
            return RecusaCte{MensagemCampoObrigatorio(rotulo), campo, aba};
        return std::nullopt;
    };
#define KELMARIS_CTE_PASSO(x)                                                                                          \
    if (auto r = (x))                                                                                                 \
        return r;
    KELMARIS_CTE_PASSO(exigir(c.remetente <= 0, QStringLiteral("Remetente"), QStringLiteral("REMETENTE")));
    if (!data(c.textoEmissao).isValid())
        return RecusaCte{QStringLiteral("Data da Emissão não Informado ou Inválido. Verifique..."),
                         QStringLiteral("EMISSAO"), QString()};
    KELMARIS_CTE_PASSO(exigir(c.destinatario <= 0, QStringLiteral("Destinatário"), QStringLiteral("DESTINATARIO")));
    KELMARIS_CTE_PASSO(exigir(c.produtoPredominante.trimmed().isEmpty(), QStringLiteral("Produto Predominante"),
                              QStringLiteral("PRODUTO_PREDOMINANTE")));
    if (!data(c.textoPrevisaoEntrega).isValid())
        return RecusaCte{QStringLiteral("Data da Previsão de Entrega não Informado ou Inválido. Verifique..."),
                         QStringLiteral("PREVISAO_ENTREGA"), QString()};
    KELMARIS_CTE_PASSO(exigir(c.natureza.trimmed().isEmpty(), QStringLiteral("Natureza Operação"),
                              QStringLiteral("NATUREZA_OPERACAO")));
    KELMARIS_CTE_PASSO(exigir(c.tributoIcms.trimmed().isEmpty(), QStringLiteral("Tributo do Icms"),
                              QStringLiteral("TRIBUTO_ICMS")));
    if (!doBotao)
        return std::nullopt;
    if (c.tipoCte == cte::Normal) {
        KELMARIS_CTE_PASSO(exigir(c.quantidadeNotaFiscal == 0.0, QStringLiteral("Quantidade da(s) Nota(s) Fiscal(is)"),
                                  QStringLiteral("QUANTIDADE_NOTA_FISCAL")));
        KELMARIS_CTE_PASSO(exigir(c.totalNotaFiscal == 0.0, QStringLiteral("Total da(s) Nota(s) Fiscal(is)"),
                                  QStringLiteral("TOTAL_NOTA_FISCAL")));
        KELMARIS_CTE_PASSO(exigir(c.unidadeNotaFiscal.trimmed().isEmpty(),
                                  QStringLiteral("Unidade da(s) Nota(s) Fiscal(is)"),
                                  QStringLiteral("UNIDADE_NOTA_FISCAL")));
        if (c.numeroCiot.trimmed().isEmpty()
            && !confirmar(QStringLiteral("O Número do CIOT não foi informado. Continuar mesmo assim?")))
            return RecusaCte{QString(), QStringLiteral("NUMERO_CIOT"), QStringLiteral(" Dados Adicionais ")};
    } else if (c.tipoCte == cte::Complemento) {
        KELMARIS_CTE_PASSO(exigir(c.chaveCteOriginal.trimmed().isEmpty(), QStringLiteral("Chave de Acesso do CT-e Original"),
                                  QStringLiteral("CHAVE_ACESSO_CTE_ORIGINAL"), QStringLiteral("CT-e Complementar")));
    }
    KELMARIS_CTE_PASSO(exigir(c.placa.trimmed().isEmpty(), QStringLiteral("Placa do Caminhão"),
                              QStringLiteral("PLACA_CAMINHAO")));
    if (c.tipoTomador == QLatin1String("Outro"))
        KELMARIS_CTE_PASSO(exigir(c.tomador <= 0, QStringLiteral("Tomador"), QStringLiteral("TOMADOR"),
                                  QStringLiteral(" Tomador ")));
#undef KELMARIS_CTE_PASSO
    return std::nullopt;
}

ConferenciaCnpjCpf ConferirCnpjCpfNotaPapelCte(const QString& texto)
{
    const QString d = ExtrairDigitos(texto);
    if (d.size() == 11)
        return {FormatarCpf(d), ValidarDigitoCpf(d) ? QString() : QStringLiteral("C.P.F.  inválido.  Verifique...")};
    if (d.size() == 14)
        return {FormatarCnpj(d), ValidarDigitoCnpj(d) ? QString() : QStringLiteral("C.N.P.J.  inválido.  Verifique...")};
    return {d, QStringLiteral("C.N.P.J.  ou  C.P.F.  inválido.  Verifique...")};
}

QString ConferirChaveDigitadaCte(const QString& texto)
{
    const QString t = texto.trimmed();
    if (!t.isEmpty() && t.size() != 44)
        return QStringLiteral("Chave de acesso inválida. Verifique...");
    return {};
}

ChaveCarregadaCte ConferirChaveCarregadaCte(const QString& texto, const QString& modeloEsperado)
{
    ChaveCarregadaCte r;
    for (const QChar ch : texto)
        if (ch.isDigit())
            r.digitos += ch;
    if (r.digitos.size() != 44) {
        r.recusa = QStringLiteral("A Chave de Acesso deve ter 44 dígitos. Verifique...");
        return r;
    }
    if (!ChaveAcessoValida(r.digitos))
        r.pergunta = QStringLiteral("O Dígito Verificador da Chave de Acesso não confere. Continuar mesmo assim?");
    else if (DividirChaveAcesso(r.digitos).modelo != modeloEsperado)
        r.pergunta = QStringLiteral("A Chave de Acesso é do Modelo %1 e não do Modelo %2. Continuar mesmo assim?")
                         .arg(DividirChaveAcesso(r.digitos).modelo, modeloEsperado);
    return r;
}
