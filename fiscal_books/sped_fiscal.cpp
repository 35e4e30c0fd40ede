#include "fiscal_books/sped_fiscal.h"

#include "fiscal_books/arquivo_fiscal.h"
#include "fiscal_books/funcoes_sped.h"
#include "fiscal_books/leiautes_sped.h"
#include "invoice/chave_acesso_nfe.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/ini_file.h"
#include "platform/os/numbers.h"
#include "services/funcoes_arquivo.h"
#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/udm.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace {

// Denied and voided electronic invoices are left out: the layout's situation
// codes 04 and 05 are discontinued in every layout held (from 2023 on).
const QString kStatusNotasSped = QStringLiteral("'Faturada', 'NFE Autorizada', 'Cancelada', 'NFE Cancelada'");

// Records in the order block 9 reports them.
const char* const kOrdemRegistrosSped[] = {
    "0000", "0001", "0002", "0005", "0100", "0150", "0190", "0200", "0220", "0400", "0450", "0460", "0990",
    "B001", "B990", "C001", "C100", "C110", "C113", "C140", "C141", "C170", "C190", "C195", "C500", "C590",
    "C990", "D001", "D100", "D190", "D500", "D590", "D990", "E001", "E990", "G001", "G990", "H001", "H005",
    "H010", "H990", "K001", "K100", "K200", "K990", "1001", "1010", "1601", "1990", "9001"};

double r2(double v)
{
    return os::roundHalfAway(v, 2);
}

QString texto(const db::Query& q, const char* campo)
{
    return q.field(QString::fromLatin1(campo)).asString();
}

double numero(const db::Query& q, const char* campo)
{
    const db::Field f = q.field(QString::fromLatin1(campo));
    return f.isNull() ? 0.0 : f.asDouble();
}

bool marcado(const db::Query& q, const char* campo)
{
    return q.field(QString::fromLatin1(campo)).asString().trimmed() == QLatin1String("2");
}

// Field access by a name resolved once per query: the writer reads every
// field of every row.
class Campos {
public:
    explicit Campos(const db::Query& q) : q_(q) {}
    db::Field operator()(const char* nome)
    {
        auto it = indices_.find(nome);
        if (it == indices_.end()) {
            const int i = q_.fieldIndex(QString::fromLatin1(nome));
            if (i < 0)
                return q_.field(QString::fromLatin1(nome)); // raises, naming the field
            it = indices_.emplace(nome, i).first;
        }
        return q_.field(it->second);
    }

private:
    const db::Query& q_;
    std::unordered_map<const char*, int> indices_;
};

QString texto(Campos& c, const char* campo)
{
    return c(campo).asString();
}

double numero(Campos& c, const char* campo)
{
    const db::Field f = c(campo);
    return f.isNull() ? 0.0 : f.asDouble();
}

bool marcado(Campos& c, const char* campo)
{
    return c(campo).asString().trimmed() == QLatin1String("2");
}

QString cfopSped(const QString& natureza)
{
    return DigitosSped(natureza, 1, 4);
}

// Phones: digits without the leading trunk "0".
QString foneSped(const QString& fone)
{
    QString d = SomenteDigitosSped(fone);
    if (d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    return d.left(11);
}

// Factor with at least two and at most six decimals.
QString fatorSped(double fator)
{
    QString t = NumeroSped(fator, 6);
    while (t.endsWith(QLatin1Char('0')) && t.indexOf(QLatin1Char(',')) < t.size() - 3)
        t.chop(1);
    return t;
}

// Situation of an invoice by its status; the stored one for issued invoices.
int situacaoSpedNota(const QString& status, const db::Field& situacao)
{
    const int armazenada = situacao.isNull() ? 0 : situacao.asInt();
    if (status == QLatin1String("Cancelada") || status == QLatin1String("NFE Cancelada"))
        return armazenada == 3 ? 3 : 2;
    return armazenada;
}

bool situacaoRegular(int s)
{
    return s == 0 || s == 1 || s == 6 || s == 7 || s == 8;
}

// The access key: the first 44 digits of the XML identification, when they check.
QString chaveSped(const QString& identificacao)
{
    const QString chave = identificacao.trimmed().left(44);
    return chave.size() == 44 && ChaveAcessoNfeValida(chave) ? chave : QString();
}

QString sqlNotasPeriodo(const QString& colunas, const QString& juncoes, const QString& ordem)
{
    return QStringLiteral("SELECT %1 FROM NOTA N %2 WHERE N.EMPRESA = :EMPRESA AND N.EMISSAO >= :INICIAL "
                          "AND N.EMISSAO < :FINAL AND N.STATUS IN (%3) %4")
        .arg(colunas, juncoes, kStatusNotasSped, ordem);
}

void periodo(db::Query& q, const OpcoesSpedFiscal& o)
{
    q.setInt("EMPRESA", o.empresa);
    q.setDateTime("INICIAL", QDateTime(o.inicial, QTime(0, 0)));
    q.setDateTime("FINAL", QDateTime(o.final_.addDays(1), QTime(0, 0)));
}

// One analytic group of C190.
struct GrupoC190 {
    double total = 0, base = 0, icms = 0, baseSt = 0, st = 0, reducao = 0, ipi = 0;
};
using ChaveC190 = std::tuple<QString, QString, qint64>; // CST, CFOP, rate in hundredths

// The running sum rounded to cents after each addition.
void somar(double& acumulado, double parcela)
{
    const double soma = acumulado + parcela;
    const double centavos = soma * 100;
    const double inteiro = std::nearbyint(centavos);
    // Stored amounts are whole cents already: nothing to decide, and the
    // quotient is the same double the decimal rounding gives.
    acumulado = std::fabs(centavos - inteiro) < 1e-6 ? inteiro / 100 : r2(soma);
}

// What block 0 describes, gathered while the body is written.
struct Referencias {
    std::set<qint64> participantes;
    std::set<int> produtos;
    std::set<QString> unidades;
    std::set<std::pair<int, QString>> produtoUnidade;
    std::set<QString> naturezas;
};

class GeradorSpedFiscal {
public:
    GeradorSpedFiscal(const db::Database& banco, const OpcoesSpedFiscal& o, const ProgressoSpedFiscal& p)
        : tr_(banco, {QStringLiteral("concurrency"), QStringLiteral("read"), QStringLiteral("nowait")})
        , o_(o)
        , progresso_(p)
    {
    }

    ResultadoSpedFiscal gerar(const QString& arquivo, const QString& versao)
    {
        ArquivoFiscal corpo(arquivo + QStringLiteral(".corpo"));
        bloco(corpo, "B");
        blocoVazio(corpo, QStringLiteral("B"));
        bloco(corpo, "C");
        blocoC(corpo);
        for (const char* letra : {"D", "E", "G", "H", "K"}) {
            bloco(corpo, letra);
            blocoVazio(corpo, QString::fromLatin1(letra));
        }
        bloco(corpo, "1");
        bloco1(corpo);

        ArquivoFiscal final_(arquivo);
        bloco(final_, "0");
        bloco0(final_, versao);
        QFile spool(corpo.fecharTemporario());
        if (!spool.open(QIODevice::ReadOnly))
            throw std::runtime_error(("Erro ao ler o arquivo temporário: " + spool.errorString()).toStdString());
        while (!spool.atEnd())
            final_.escreverBytes(spool.read(64 * 1024));
        spool.close();
        final_.somarContadores(corpo);
        bloco(final_, "9");
        bloco9(final_);
        final_.concluir();
        return {arquivo, final_.totalLinhas()};
    }

private:
    void avancar(const QString& etapa)
    {
        if (progresso_ && !progresso_(etapa))
            throw CancelamentoSpedFiscal();
    }
    void bloco(ArquivoFiscal&, const char* letra)
    {
        const QString b = QString::fromLatin1(letra);
        avancar(QStringLiteral("Bloco ") + b);
        if (GanchoBlocoSpedFiscal)
            GanchoBlocoSpedFiscal(b);
    }

    static void fecharBloco(ArquivoFiscal& a, const QString& letra, const int inicio)
    {
        LinhaSped(letra + QStringLiteral("990")).campo(a.totalLinhas() - inicio + 1).gravar(a);
    }

    void blocoVazio(ArquivoFiscal& a, const QString& letra)
    {
        const int inicio = a.totalLinhas();
        LinhaSped(letra + QStringLiteral("001")).campo(QStringLiteral("1")).gravar(a);
        fecharBloco(a, letra, inicio);
    }

    void bloco1(ArquivoFiscal& a)
    {
        const int inicio = a.totalLinhas();
        LinhaSped(QStringLiteral("1001")).campo(QStringLiteral("0")).gravar(a);
        LinhaSped l(QStringLiteral("1010"));
        for (int i = 0; i < 13; ++i)
            l.campo(QStringLiteral("N"));
        l.gravar(a);
        fecharBloco(a, QStringLiteral("1"), inicio);
    }

    void blocoC(ArquivoFiscal& a)
    {
        db::Query notas(tr_, sqlNotasPeriodo(
                                 QStringLiteral("N.SERIE, N.NUMERO, N.STATUS, N.NOTA_ENTRADA, N.MODELO_DOCUMENTO_FISCAL, "
                                                "N.SITUACAO_DOCUMENTO_FISCAL, N.IDENTIFICACAO_XML, N.EMISSAO, N.DATA_SAIDA, "
                                                "N.TOTAL, N.VALOR_DESCONTO, N.TOTAL_PRODUTO, N.VALOR_FRETE, N.VALOR_SEGURO, "
                                                "N.VALOR_DESPESA, C.PARTICIPANTE_SPED_FISCAL, M.INDICADOR_TIPO_FRETE, "
                                                "P.INDICADOR_TIPO_PAGAMENTO"),
                                 QStringLiteral("LEFT JOIN CLIENTE C ON C.EMPRESA = N.EMPRESA AND C.CADASTRO = N.CLIENTE "
                                                "LEFT JOIN MODALIDADE_FRETE M ON M.CADASTRO = N.MODALIDADE_FRETE "
                                                "LEFT JOIN INDICADOR_FORMA_PAGAMENTO P ON P.CADASTRO = N.INDICADOR_FORMA_PAGAMENTO"),
                                 QStringLiteral("ORDER BY N.SERIE, N.NUMERO")));
        periodo(notas, o_);
        notas.openForward();
        db::Query itens(tr_, sqlNotasPeriodo(
                                 QStringLiteral("N.SERIE, N.NUMERO, I.SEQ, I.PRODUTO, I.DESCRICAO, I.QUANTIDADE, I.UNIDADE, "
                                                "I.TOTAL, I.VALOR_DESCONTO_RATEADO, I.MOVIMENTA_ESTOQUE, I.TRIBUTO, "
                                                "I.NATUREZA_OPERACAO, I.ALIQUOTA_ICMS, I.BASE_ICMS, I.VALOR_ICMS, "
                                                "I.PERCENTUAL_ICMS_SUBSTITUICAO, I.BASE_SUBSTITUICAO_TRIBUTARIA, "
                                                "I.VALOR_SUBSTITUICAO_TRIBUTARIA, I.INDICADOR_PERIODO_APURACAO_IPI, "
                                                "I.TRIBUTO_IPI, I.CENQ, I.ALIQUOTA_IPI, I.BASE_IPI, I.VALOR_IPI, "
                                                "I.TRIBUTO_PIS, I.ALIQUOTA_PIS, I.BASE_PIS, I.VALOR_PIS, I.TRIBUTO_COFINS, "
                                                "I.ALIQUOTA_COFINS, I.BASE_COFINS, I.VALOR_COFINS, I.VALOR_FRETE_RATEADO, "
                                                "I.VALOR_SEGURO_RATEADO, I.VALOR_DESPESA_RATEADO, I.DESCONTO_ICMS, "
                                                "I.BASE_CALCULO_REDUCAO_ICMS, I.PLANO_CONTAS"),
                                 QStringLiteral("JOIN IT_NOTA I ON I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE "
                                                "AND I.NUMERO = N.NUMERO"),
                                 QStringLiteral("ORDER BY N.SERIE, N.NUMERO, I.SEQ")));
        periodo(itens, o_);
        itens.openForward();

        lerNaturezasEContas();
        const int inicio = a.totalLinhas();
        LinhaSped(QStringLiteral("C001")).campo(notas.isEmpty() ? QStringLiteral("1") : QStringLiteral("0")).gravar(a);
        Campos n(notas), i(itens);
        int lidas = 0;
        // Both cursors walk forward side by side, holding one row each.
        for (; !notas.eof(); notas.fetchNext()) {
            if (++lidas % 500 == 0)
                avancar(QStringLiteral("Bloco C: %1 notas").arg(lidas));
            const int serie = n("SERIE").asInt();
            const int numeroNota = n("NUMERO").asInt();
            // The cursor over the items walks beside the invoices.
            auto daNota = [&] {
                return !itens.eof() && i("SERIE").asInt() == serie && i("NUMERO").asInt() == numeroNota;
            };
            auto antes = [&] {
                if (itens.eof())
                    return false;
                const int s = i("SERIE").asInt();
                return s < serie || (s == serie && i("NUMERO").asInt() < numeroNota);
            };
            while (antes())
                itens.fetchNext();
            notaC100(a, n, i, itens, daNota);
            while (daNota())
                itens.fetchNext();
        }
        fecharBloco(a, QStringLiteral("C"), inicio);
    }

    // The tax flags of each nature and the analytic code of each account,
    // read once: an item names them by code.
    struct FlagsNatureza {
        bool icms = false, st = false, ipi = false, pis = false, cofins = false;
    };
    void lerNaturezasEContas()
    {
        db::Query q(tr_, QStringLiteral("SELECT CADASTRO, DESCRICAO, CREDITO_DEBITO_ICMS, GERA_CREDITO_DEBITO_ST, "
                                        "CREDITO_DEBITO_IPI, GERA_CREDITO_DEBITO_PIS, GERA_CREDITO_DEBITO_COFINS "
                                        "FROM NATUREZA_OPERACAO WHERE EMPRESA = :EMPRESA ORDER BY CADASTRO"));
        q.setInt("EMPRESA", o_.empresa);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            // The engine compares codes without trailing blanks; so do the maps.
            const QString codigo = texto(q, "CADASTRO").trimmed();
            naturezas_[codigo] = {marcado(q, "CREDITO_DEBITO_ICMS"), marcado(q, "GERA_CREDITO_DEBITO_ST"),
                                  marcado(q, "CREDITO_DEBITO_IPI"), marcado(q, "GERA_CREDITO_DEBITO_PIS"),
                                  marcado(q, "GERA_CREDITO_DEBITO_COFINS")};
            descricoesNaturezas_[codigo] = texto(q, "DESCRICAO");
        }
        db::Query c(tr_, QStringLiteral("SELECT CADASTRO, CODIGO_CONTA_ANALITICA FROM PLANO_CONTAS WHERE EMPRESA = :EMPRESA "
                                        "ORDER BY CADASTRO"));
        c.setInt("EMPRESA", o_.empresa);
        c.open();
        for (c.first(); !c.eof(); c.next())
            contas_[texto(c, "CADASTRO").trimmed()] = TextoSped(texto(c, "CODIGO_CONTA_ANALITICA"), 1, 20);
    }
    const QString& unidadeSped(const QString& unidade)
    {
        auto it = unidades_.find(unidade);
        if (it == unidades_.end())
            it = unidades_.insert(unidade, TextoSped(unidade, 1, 6));
        return it.value();
    }

    template <class DaNota>
    void notaC100(ArquivoFiscal& a, Campos& n, Campos& i, db::Query& itens, const DaNota& daNota)
    {
        const QString operacao = marcado(n, "NOTA_ENTRADA") ? QStringLiteral("0") : QStringLiteral("1");
        const int situacao = situacaoSpedNota(texto(n, "STATUS"), n("SITUACAO_DOCUMENTO_FISCAL"));
        const QString modelo = texto(n, "MODELO_DOCUMENTO_FISCAL");
        LinhaSped c100(QStringLiteral("C100"));
        c100.campo(operacao).campo(QStringLiteral("0"));
        if (situacao == 2 || situacao == 3) {
            c100.campo(QString()).campo(modelo).campo(CompletarZeros(situacao)).campo(texto(n, "SERIE")).campo(texto(n, "NUMERO"));
            c100.campo(chaveSped(texto(n, "IDENTIFICACAO_XML"))).vazios(20);
            c100.gravar(a);
            return;
        }
        if (!situacaoRegular(situacao))
            return;

        const bool listar = o_.listarItensNfe || modelo == QLatin1String("01");
        std::map<ChaveC190, GrupoC190> grupos;
        std::vector<LinhaSped> c170;
        double pis = 0, cofins = 0, abatimento = 0;
        int item = 0;
        for (; daNota(); itens.fetchNext()) {
            const QString natureza = texto(i, "NATUREZA_OPERACAO");
            // A nature without its row credits nothing.
            const FlagsNatureza f = naturezas_.value(natureza.trimmed());
            const bool temIcms = f.icms && numero(i, "ALIQUOTA_ICMS") > 0;
            const bool temSt = f.st && numero(i, "PERCENTUAL_ICMS_SUBSTITUICAO") > 0;
            const bool temIpi = f.ipi && numero(i, "ALIQUOTA_IPI") > 0;
            const bool temPis = f.pis && numero(i, "ALIQUOTA_PIS") > 0;
            const bool temCofins = f.cofins && numero(i, "ALIQUOTA_COFINS") > 0;
            const double aliquota = temIcms ? r2(numero(i, "ALIQUOTA_ICMS")) : 0.0;
            const QString cst = texto(i, "TRIBUTO");
            const QString cfop = cfopSped(natureza);

            GrupoC190& g = grupos[{cst, cfop, qRound64(aliquota * 100)}];
            somar(g.total, numero(i, "TOTAL") + numero(i, "VALOR_SUBSTITUICAO_TRIBUTARIA") + numero(i, "VALOR_IPI") +
                               numero(i, "VALOR_FRETE_RATEADO") + numero(i, "VALOR_SEGURO_RATEADO") +
                               numero(i, "VALOR_DESPESA_RATEADO") - numero(i, "VALOR_DESCONTO_RATEADO") -
                               numero(i, "DESCONTO_ICMS"));
            if (temIcms) {
                somar(g.base, numero(i, "BASE_ICMS"));
                somar(g.icms, numero(i, "VALOR_ICMS"));
            }
            if (temSt) {
                somar(g.baseSt, numero(i, "BASE_SUBSTITUICAO_TRIBUTARIA"));
                somar(g.st, numero(i, "VALOR_SUBSTITUICAO_TRIBUTARIA"));
            }
            if (cst.endsWith(QLatin1String("20")) || cst.endsWith(QLatin1String("70")))
                somar(g.reducao, numero(i, "BASE_CALCULO_REDUCAO_ICMS"));
            if (temIpi)
                somar(g.ipi, numero(i, "VALOR_IPI"));
            if (temPis)
                somar(pis, numero(i, "VALOR_PIS"));
            if (temCofins)
                somar(cofins, numero(i, "VALOR_COFINS"));
            somar(abatimento, numero(i, "DESCONTO_ICMS"));
            if (!listar)
                continue;

            const int produto = i("PRODUTO").asInt();
            const QString unidade = unidadeSped(texto(i, "UNIDADE"));
            const QString cstIpi = texto(i, "TRIBUTO_IPI").trimmed();
            refs_.produtos.insert(produto);
            refs_.unidades.insert(unidade);
            refs_.produtoUnidade.insert({produto, unidade});
            refs_.naturezas.insert(natureza);
            LinhaSped l(QStringLiteral("C170"));
            l.campo(++item).campo(texto(i, "PRODUTO")).campo(TextoSped(texto(i, "DESCRICAO"), 1, 150));
            l.valor(numero(i, "QUANTIDADE"), 3).campo(unidade).valor(numero(i, "TOTAL"));
            l.valor(numero(i, "VALOR_DESCONTO_RATEADO"));
            l.campo(marcado(i, "MOVIMENTA_ESTOQUE") ? QStringLiteral("0") : QStringLiteral("1"));
            l.campo(cst).campo(cfop).campo(natureza);
            l.valor(temIcms ? numero(i, "BASE_ICMS") : 0).valor(aliquota).valor(temIcms ? numero(i, "VALOR_ICMS") : 0);
            l.valor(temSt ? numero(i, "BASE_SUBSTITUICAO_TRIBUTARIA") : 0)
                .valor(temSt ? numero(i, "PERCENTUAL_ICMS_SUBSTITUICAO") : 0)
                .valor(temSt ? numero(i, "VALOR_SUBSTITUICAO_TRIBUTARIA") : 0);
            l.campo(cstIpi.isEmpty() ? QString()
                    : texto(i, "INDICADOR_PERIODO_APURACAO_IPI") == QLatin1String("Mensal") ? QStringLiteral("0")
                                                                                             : QStringLiteral("1"));
            l.campo(cstIpi).campo(cstIpi.isEmpty() ? QString() : texto(i, "CENQ").trimmed());
            l.valor(temIpi ? numero(i, "BASE_IPI") : 0).valor(temIpi ? numero(i, "ALIQUOTA_IPI") : 0)
                .valor(temIpi ? numero(i, "VALOR_IPI") : 0);
            l.campo(texto(i, "TRIBUTO_PIS")).valor(temPis ? numero(i, "BASE_PIS") : 0).valor(numero(i, "ALIQUOTA_PIS"));
            l.vazios(2).valor(temPis ? numero(i, "VALOR_PIS") : 0);
            l.campo(texto(i, "TRIBUTO_COFINS")).valor(temCofins ? numero(i, "BASE_COFINS") : 0)
                .valor(numero(i, "ALIQUOTA_COFINS"));
            l.vazios(2).valor(temCofins ? numero(i, "VALOR_COFINS") : 0);
            l.campo(contas_.value(texto(i, "PLANO_CONTAS").trimmed())).campo(QString());
            c170.push_back(l);
        }

        GrupoC190 soma;
        for (const auto& [chave, g] : grupos) {
            somar(soma.base, g.base);
            somar(soma.icms, g.icms);
            somar(soma.baseSt, g.baseSt);
            somar(soma.st, g.st);
            somar(soma.ipi, g.ipi);
        }
        const QString participante = texto(n, "PARTICIPANTE_SPED_FISCAL");
        if (n("PARTICIPANTE_SPED_FISCAL").asInt64() > 0)
            refs_.participantes.insert(n("PARTICIPANTE_SPED_FISCAL").asInt64());
        c100.campo(participante).campo(modelo).campo(CompletarZeros(situacao)).campo(texto(n, "SERIE")).campo(texto(n, "NUMERO"));
        c100.campo(modelo == QLatin1String("55") ? chaveSped(texto(n, "IDENTIFICACAO_XML")) : QString());
        c100.campo(DataSped(n("EMISSAO").asDateTime()));
        c100.campo(operacao == QLatin1String("0") ? DataSped(n("DATA_SAIDA").asDateTime()) : QString());
        c100.valor(numero(n, "TOTAL")).campo(texto(n, "INDICADOR_TIPO_PAGAMENTO"));
        c100.valor(numero(n, "VALOR_DESCONTO")).valor(abatimento).valor(numero(n, "TOTAL_PRODUTO"));
        c100.campo(texto(n, "INDICADOR_TIPO_FRETE"));
        c100.valor(numero(n, "VALOR_FRETE")).valor(numero(n, "VALOR_SEGURO")).valor(numero(n, "VALOR_DESPESA"));
        c100.valor(soma.base).valor(soma.icms).valor(soma.baseSt).valor(soma.st).valor(soma.ipi);
        c100.valor(pis).valor(cofins).valor(0).valor(0);
        c100.gravar(a);
        for (const LinhaSped& l : c170)
            l.gravar(a);
        for (const auto& [chave, g] : grupos) {
            LinhaSped l(QStringLiteral("C190"));
            l.campo(std::get<0>(chave)).campo(std::get<1>(chave)).valor(std::get<2>(chave) / 100.0);
            l.valor(g.total).valor(g.base).valor(g.icms).valor(g.baseSt).valor(g.st).valor(g.reducao).valor(g.ipi);
            l.campo(QString()).gravar(a);
        }
    }

    static QString CompletarZeros(int situacao)
    {
        return QString::number(situacao).rightJustified(2, QLatin1Char('0'));
    }

    void bloco0(ArquivoFiscal& a, const QString& versao)
    {
        db::Query p(tr_, QStringLiteral("SELECT * FROM PARSIS WHERE EMPRESA = :EMPRESA"));
        p.setInt("EMPRESA", o_.empresa);
        p.open();
        const int inicio = a.totalLinhas();
        const QString cnpj = texto(p, "CNPJ");
        LinhaSped(QStringLiteral("0000"))
            .campo(versao)
            .campo(QString::number(o_.finalidade))
            .campo(DataSped(o_.inicial))
            .campo(DataSped(o_.final_))
            .campo(TextoSped(texto(p, "INSTITUICAO"), 1, 100))
            .campo(SomenteDigitosSped(cnpj))
            .campo(QString())
            .campo(TextoSped(texto(p, "ESTADO"), 1, 2))
            .campo(InscricaoEstadualSped(cnpj, texto(p, "IE"), 1, 14))
            .campo(texto(p, "CODIGO_CIDADE"))
            .campo(SomenteDigitosSped(texto(p, "INSCRICAO_MUNICIPAL")))
            .campo(QString())
            .campo(texto(p, "PERFIL_EFD").trimmed().left(1))
            .campo(texto(p, "INDICADOR_TIPO_ATIVIDADE_EFD").trimmed().left(1))
            .gravar(a);
        LinhaSped(QStringLiteral("0001")).campo(QStringLiteral("0")).gravar(a);
        if (!texto(p, "TIPO_ESTABELECIMENTO_INDUSTRIA").trimmed().isEmpty())
            LinhaSped(QStringLiteral("0002")).campo(TextoSped(texto(p, "TIPO_ESTABELECIMENTO_INDUSTRIA"), 1, 2)).gravar(a);
        LinhaSped(QStringLiteral("0005"))
            .campo(TextoSped(texto(p, "INSTITUICAO"), 1, 60))
            .campo(DigitosSped(texto(p, "CEP"), 1, 8))
            .campo(TextoSped(texto(p, "ENDERECO"), 1, 60))
            .campo(TextoSped(texto(p, "NUMERO"), 1, 10))
            .campo(QString())
            .campo(TextoSped(texto(p, "BAIRRO"), 1, 60))
            .campo(foneSped(texto(p, "FONE")))
            .campo(foneSped(texto(p, "FAX")))
            .campo(TextoSped(texto(p, "EMAIL"), 1, 60))
            .gravar(a);
        LinhaSped(QStringLiteral("0100"))
            .campo(TextoSped(texto(p, "NOME_CONTABILISTA"), 1, 100))
            .campo(SomenteDigitosSped(texto(p, "CPF_CONTABILISTA")))
            .campo(TextoSped(texto(p, "CRC_CONTABILISTA"), 1, 15))
            .campo(SomenteDigitosSped(texto(p, "CNPJ_CONTABILIDADE")))
            .campo(DigitosSped(texto(p, "CEP_CONTABILIDADE"), 1, 8))
            .campo(TextoSped(texto(p, "ENDERECO_CONTABILIDADE"), 1, 60))
            .campo(TextoSped(texto(p, "NUMERO_ENDERECO_CONTABILIDADE"), 1, 10))
            .campo(TextoSped(texto(p, "COMPLEMENTO_CONTABILIDADE"), 1, 60))
            .campo(TextoSped(texto(p, "BAIRRO_CONTABILIDADE"), 1, 60))
            .campo(foneSped(texto(p, "FONE_CONTABILIDADE")))
            .campo(foneSped(texto(p, "FAX_CONTABILIDADE")))
            .campo(TextoSped(texto(p, "EMAIL_CONTABILIDADE"), 1, 60))
            .campo(texto(p, "CIDADE_CONTABILIDADE"))
            .gravar(a);
        participantes0150(a);
        const std::map<QString, std::pair<QString, double>> unidades = lerUnidades();
        std::map<int, QString> unidadeProduto;
        std::vector<LinhaSped> itens0200 = produtos0200(unidadeProduto);
        for (const auto& [produto, unidade] : unidadeProduto)
            refs_.unidades.insert(unidade);
        for (const QString& u : refs_.unidades) {
            const auto it = unidades.find(u);
            LinhaSped(QStringLiteral("0190"))
                .campo(u)
                .campo(it == unidades.end() ? QString() : TextoSped(it->second.first, 1, 60))
                .gravar(a);
        }
        for (const LinhaSped& l : itens0200) {
            l.gravar(a);
            const int produto = l.texto().section(QLatin1Char('|'), 2, 2).toInt();
            const QString propria = unidadeProduto[produto];
            for (auto it = refs_.produtoUnidade.lower_bound({produto, QString()});
                 it != refs_.produtoUnidade.end() && it->first == produto; ++it) {
                if (it->second == propria)
                    continue;
                const auto u = unidades.find(it->second);
                LinhaSped(QStringLiteral("0220"))
                    .campo(it->second)
                    .campo(fatorSped(u == unidades.end() ? 0.0 : u->second.second))
                    .campo(QString())
                    .gravar(a);
            }
        }
        naturezas0400(a);
        fecharBloco(a, QStringLiteral("0"), inicio);
    }

    void participantes0150(ArquivoFiscal& a)
    {
        // Every customer with a code, the file's ones kept: one pass, no lookup per document.
        db::Query q(tr_, QStringLiteral(
                             "SELECT C.PARTICIPANTE_SPED_FISCAL, C.CADASTRO, C.NOME, C.PAIS, C.CNPJ_CPF, C.IE_RG, "
                             "C.CODIGO_CIDADE, C.SUFRAMA, C.ENDERECO, C.NUMERO_ENDERECO, C.COMPLEMENTO, C.BAIRRO "
                             "FROM CLIENTE C WHERE C.EMPRESA = :EMPRESA AND C.PARTICIPANTE_SPED_FISCAL > 0 "
                             "ORDER BY C.PARTICIPANTE_SPED_FISCAL, C.CADASTRO"));
        q.setInt("EMPRESA", o_.empresa);
        q.open();
        qint64 ultimo = -1;
        for (q.first(); !q.eof(); q.next()) {
            const qint64 codigo = q.field("PARTICIPANTE_SPED_FISCAL").asInt64();
            if (codigo == ultimo || !refs_.participantes.count(codigo))
                continue;
            ultimo = codigo;
            const QString doc = SomenteDigitosSped(texto(q, "CNPJ_CPF"));
            const bool cnpj = doc.size() == 14;
            LinhaSped(QStringLiteral("0150"))
                .campo(QString::number(codigo))
                .campo(TextoSped(texto(q, "NOME"), 1, 100))
                .campo(texto(q, "PAIS"))
                .campo(cnpj ? doc : QString())
                .campo(doc.size() == 11 ? doc : QString())
                .campo(cnpj ? DigitosSped(texto(q, "IE_RG"), 1, 14) : QString())
                .campo(texto(q, "CODIGO_CIDADE"))
                .campo(DigitosSped(texto(q, "SUFRAMA"), 1, 9))
                .campo(TextoSped(texto(q, "ENDERECO"), 1, 60))
                .campo(TextoSped(texto(q, "NUMERO_ENDERECO"), 1, 10))
                .campo(TextoSped(texto(q, "COMPLEMENTO"), 1, 60))
                .campo(TextoSped(texto(q, "BAIRRO"), 1, 60))
                .gravar(a);
        }
    }

    std::map<QString, std::pair<QString, double>> lerUnidades()
    {
        std::map<QString, std::pair<QString, double>> r;
        db::Query q(tr_, QStringLiteral("SELECT CADASTRO, DESCRICAO, FATOR_CONVERSAO FROM UNIDADE_MEDIDA "
                                        "WHERE EMPRESA = :EMPRESA ORDER BY CADASTRO"));
        q.setInt("EMPRESA", o_.empresa);
        q.open();
        for (q.first(); !q.eof(); q.next())
            r[TextoSped(texto(q, "CADASTRO"), 1, 6)] = {texto(q, "DESCRICAO"), numero(q, "FATOR_CONVERSAO")};
        return r;
    }

    std::vector<LinhaSped> produtos0200(std::map<int, QString>& unidadeProduto)
    {
        std::vector<LinhaSped> linhas;
        // Every product of the company, the file's ones kept.
        db::Query q(tr_, QStringLiteral(
                             "SELECT P.CADASTRO, P.DESCRICAO, P.UNIDADE, P.TIPO_ITEM_PRODUTO, P.CLASSIFICACAO_FISCAL, "
                             "P.GENERO_ITEM_PRODUTO, P.LISTA_SERVICO, P.ICMS, P.CEST FROM PRODUTO P "
                             "WHERE P.EMPRESA = :EMPRESA ORDER BY P.CADASTRO"));
        q.setInt("EMPRESA", o_.empresa);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const int produto = q.field("CADASTRO").asInt();
            if (!refs_.produtos.count(produto))
                continue;
            const QString unidade = TextoSped(texto(q, "UNIDADE"), 1, 6);
            unidadeProduto[produto] = unidade;
            const QString genero = texto(q, "GENERO_ITEM_PRODUTO").trimmed();
            LinhaSped l(QStringLiteral("0200"));
            l.campo(QString::number(produto))
                .campo(TextoSped(texto(q, "DESCRICAO"), 1, 150))
                .vazios(2)
                .campo(unidade)
                .campo(texto(q, "TIPO_ITEM_PRODUTO").rightJustified(2, QLatin1Char('0')))
                .campo(DigitosSped(texto(q, "CLASSIFICACAO_FISCAL"), 1, 8))
                .campo(QString())
                .campo(genero.isEmpty() ? QString() : genero.rightJustified(2, QLatin1Char('0')))
                .campo(SomenteDigitosSped(texto(q, "LISTA_SERVICO")).trimmed())
                .valor(numero(q, "ICMS"))
                .campo(SomenteDigitosSped(texto(q, "CEST")));
            linhas.push_back(l);
        }
        return linhas;
    }

    void naturezas0400(ArquivoFiscal& a)
    {
        for (const QString& n : refs_.naturezas)
            LinhaSped(QStringLiteral("0400")).campo(n).campo(TextoSped(descricoesNaturezas_.value(n.trimmed()), 1, 70)).gravar(a);
    }

    void bloco9(ArquivoFiscal& a)
    {
        LinhaSped(QStringLiteral("9001")).campo(QStringLiteral("0")).gravar(a);
        std::vector<std::pair<QString, int>> contagens;
        std::set<QString> conhecidos;
        for (const char* r : kOrdemRegistrosSped) {
            const QString reg = QString::fromLatin1(r);
            conhecidos.insert(reg);
            if (a.contador(reg) > 0)
                contagens.emplace_back(reg, a.contador(reg));
        }
        for (const auto& [reg, n] : a.contadores())
            if (!conhecidos.count(reg) && !reg.startsWith(QLatin1String("99")))
                contagens.emplace_back(reg, n);
        for (const auto& [reg, n] : contagens)
            LinhaSped(QStringLiteral("9900")).campo(reg).campo(n).gravar(a);
        const int total9900 = static_cast<int>(contagens.size()) + 3;
        LinhaSped(QStringLiteral("9900")).campo(QStringLiteral("9900")).campo(total9900).gravar(a);
        LinhaSped(QStringLiteral("9900")).campo(QStringLiteral("9990")).campo(1).gravar(a);
        LinhaSped(QStringLiteral("9900")).campo(QStringLiteral("9999")).campo(1).gravar(a);
        LinhaSped(QStringLiteral("9990")).campo(total9900 + 3).gravar(a);
        LinhaSped(QStringLiteral("9999")).campo(a.totalLinhas() + 1).gravar(a);
    }

    db::Transaction tr_;
    OpcoesSpedFiscal o_;
    ProgressoSpedFiscal progresso_;
    Referencias refs_;
    QHash<QString, FlagsNatureza> naturezas_;
    QHash<QString, QString> descricoesNaturezas_;
    QHash<QString, QString> contas_;
    QHash<QString, QString> unidades_;
};

} // namespace

QString VerificarPeriodoSpedFiscal(const QDate& inicial, const QDate& final_)
{
    if (!inicial.isValid() || !final_.isValid() || final_ < inicial || inicial.year() != final_.year() ||
        inicial.month() != final_.month())
        return QStringLiteral("O período do SPED FISCAL deve estar dentro de um único mês. Verifique...");
    if (!LeiauteSpedFiscalData(final_))
        return QStringLiteral("Não há leiaute do SPED FISCAL para o ano de %1. Verifique...").arg(final_.year());
    return {};
}

QString NomeArquivoSpedFiscal(const QDate& inicial, const QDate& final_)
{
    return QStringLiteral("SPED_FISCAL_") + inicial.toString(QStringLiteral("dd_MM_yyyy")) + QStringLiteral("_a_") +
           final_.toString(QStringLiteral("dd_MM_yyyy")) + QStringLiteral(".txt");
}

QString PastaSpedFiscal()
{
    os::IniFile ini(QDir(ObterDiretorioPrograma()).filePath(ArquivoIni));
    ini.load();
    const QString pasta = ini.value(SecaoIni, QStringLiteral("Pasta_SPED_Fiscal")).trimmed();
    return pasta.isEmpty() ? QDir(PastaServidor).filePath(QStringLiteral("SPED_FISCAL")) : pasta;
}

VerificacaoSpedFiscal VerificarDadosSpedFiscal(const db::Database& banco, const OpcoesSpedFiscal& o)
{
    VerificacaoSpedFiscal v;
    db::Transaction tr(banco, {QStringLiteral("concurrency"), QStringLiteral("read"), QStringLiteral("nowait")});
    auto documento = [](const db::Query& q) {
        return QStringLiteral("Nota %1/%2").arg(texto(q, "SERIE"), texto(q, "NUMERO"));
    };
    db::Query notas(tr, sqlNotasPeriodo(QStringLiteral("N.SERIE, N.NUMERO, N.STATUS, N.SITUACAO_DOCUMENTO_FISCAL, "
                                                       "N.MODELO_DOCUMENTO_FISCAL, N.IDENTIFICACAO_XML, N.TOTAL, "
                                                       "N.TOTAL_PRODUTO, N.VALOR_DESCONTO, N.VALOR_FRETE, N.VALOR_SEGURO, "
                                                       "N.VALOR_DESPESA, N.CLIENTE, C.NOME, C.PARTICIPANTE_SPED_FISCAL, C.ENDERECO"),
                                        QStringLiteral("LEFT JOIN CLIENTE C ON C.EMPRESA = N.EMPRESA AND C.CADASTRO = N.CLIENTE"),
                                        QStringLiteral("ORDER BY N.SERIE, N.NUMERO")));
    periodo(notas, o);
    notas.openForward();
    std::set<int> semParticipante, semEndereco;
    for (; !notas.eof(); notas.fetchNext()) {
        const QString status = texto(notas, "STATUS");
        const int armazenada = notas.field("SITUACAO_DOCUMENTO_FISCAL").isNull() ? 0 : notas.field("SITUACAO_DOCUMENTO_FISCAL").asInt();
        const int situacao = situacaoSpedNota(status, notas.field("SITUACAO_DOCUMENTO_FISCAL"));
        // Issued invoices must not be stored as cancelled, denied or voided,
        // nor those the status settles as another of these.
        const bool emitida = status == QLatin1String("Faturada") || status == QLatin1String("NFE Autorizada");
        if (armazenada >= 2 && armazenada <= 5 && (emitida || armazenada != situacao))
            v.problemas << documento(notas) + QStringLiteral(": situação %1 não confere com o status \"%2\".")
                                                  .arg(armazenada, 2, 10, QLatin1Char('0'))
                                                  .arg(status);
        if (!(situacaoRegular(situacao) || situacao == 2 || situacao == 3))
            continue;
        if (texto(notas, "MODELO_DOCUMENTO_FISCAL") == QLatin1String("55") &&
            chaveSped(texto(notas, "IDENTIFICACAO_XML")).isEmpty())
            v.problemas << documento(notas) + QStringLiteral(": chave de acesso ausente ou com dígito verificador inválido.");
        if (!situacaoRegular(situacao))
            continue;
        for (const char* c : {"TOTAL", "TOTAL_PRODUTO", "VALOR_DESCONTO", "VALOR_FRETE", "VALOR_SEGURO", "VALOR_DESPESA"})
            if (numero(notas, c) < 0)
                v.problemas << documento(notas) + QStringLiteral(": valor negativo em %1.").arg(QString::fromLatin1(c));
        if (notas.field("PARTICIPANTE_SPED_FISCAL").asInt64() <= 0 && semParticipante.insert(notas.field("CLIENTE").asInt()).second)
            v.problemas << QStringLiteral("Cliente %1 - %2 sem código de participante do SPED.")
                               .arg(texto(notas, "CLIENTE"), texto(notas, "NOME").trimmed());
        // Record 0150 requires the participant's address.
        if (TextoSped(texto(notas, "ENDERECO"), 1, 60).isEmpty() && semEndereco.insert(notas.field("CLIENTE").asInt()).second)
            v.problemas << QStringLiteral("Cliente %1 - %2 sem endereço.").arg(texto(notas, "CLIENTE"), texto(notas, "NOME").trimmed());
    }
    v.clientesSemParticipante = static_cast<int>(semParticipante.size());

    db::Query itens(tr, sqlNotasPeriodo(QStringLiteral("N.SERIE, N.NUMERO, N.MODELO_DOCUMENTO_FISCAL, I.SEQ, I.PRODUTO, "
                                                       "I.UNIDADE, I.QUANTIDADE, I.TOTAL, I.BASE_ICMS, I.VALOR_ICMS, I.TRIBUTO, "
                                                       "I.VALOR_IPI, I.VALOR_DESCONTO_RATEADO, P.UNIDADE UNIDADE_PRODUTO, "
                                                       "P.TIPO_ITEM_PRODUTO, P.CLASSIFICACAO_FISCAL, P.DESCRICAO, "
                                                       "U.DESCRICAO DESCRICAO_UNIDADE, U.FATOR_CONVERSAO, "
                                                       "UP.DESCRICAO DESCRICAO_UNIDADE_PRODUTO"),
                                        QStringLiteral("JOIN IT_NOTA I ON I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE "
                                                       "AND I.NUMERO = N.NUMERO LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA "
                                                       "AND P.CADASTRO = I.PRODUTO LEFT JOIN UNIDADE_MEDIDA U "
                                                       "ON U.EMPRESA = I.EMPRESA AND U.CADASTRO = I.UNIDADE LEFT JOIN UNIDADE_MEDIDA UP "
                                                       "ON UP.EMPRESA = P.EMPRESA AND UP.CADASTRO = P.UNIDADE"),
                                        QStringLiteral("AND N.STATUS IN ('Faturada', 'NFE Autorizada') ORDER BY N.SERIE, N.NUMERO, I.SEQ")));
    periodo(itens, o);
    itens.openForward();
    std::set<int> produtosVistos;
    std::set<QString> unidadesVistas;
    static const QRegularExpression situacaoIcms(QStringLiteral("^\\d{3}$"));
    for (; !itens.eof(); itens.fetchNext()) {
        for (const char* c : {"QUANTIDADE", "TOTAL", "BASE_ICMS", "VALOR_ICMS", "VALOR_IPI", "VALOR_DESCONTO_RATEADO"})
            if (numero(itens, c) < 0)
                v.problemas << QStringLiteral("Nota %1/%2, item %3: valor negativo em %4.")
                                   .arg(texto(itens, "SERIE"), texto(itens, "NUMERO"), texto(itens, "SEQ"), QString::fromLatin1(c));
        // C190 groups every item by its ICMS situation, listed or not.
        if (!situacaoIcms.match(texto(itens, "TRIBUTO")).hasMatch())
            v.problemas << QStringLiteral("Nota %1/%2, item %3 sem situação tributária do ICMS.")
                               .arg(texto(itens, "SERIE"), texto(itens, "NUMERO"), texto(itens, "SEQ"));
        if (!o.listarItensNfe && texto(itens, "MODELO_DOCUMENTO_FISCAL") != QLatin1String("01"))
            continue;
        const int produto = itens.field("PRODUTO").asInt();
        const QString descricao = QStringLiteral("Produto %1 - %2").arg(produto).arg(texto(itens, "DESCRICAO").trimmed());
        if (produtosVistos.insert(produto).second) {
            if (itens.field("TIPO_ITEM_PRODUTO").isNull())
                v.problemas << descricao + QStringLiteral(" sem tipo do item do SPED.");
            if (DigitosSped(texto(itens, "CLASSIFICACAO_FISCAL"), 1, 8).size() != 8)
                v.problemas << descricao + QStringLiteral(" sem classificação fiscal (NCM).");
        }
        const QString unidade = texto(itens, "UNIDADE").trimmed();
        if (unidadesVistas.insert(unidade).second && texto(itens, "DESCRICAO_UNIDADE").trimmed().isEmpty())
            v.problemas << QStringLiteral("Unidade de medida \"%1\" sem descrição.").arg(unidade);
        const QString unidadeProduto = texto(itens, "UNIDADE_PRODUTO").trimmed();
        if (unidadesVistas.insert(unidadeProduto).second && texto(itens, "DESCRICAO_UNIDADE_PRODUTO").trimmed().isEmpty())
            v.problemas << QStringLiteral("Unidade de medida \"%1\" sem descrição.").arg(unidadeProduto);
        if (unidade != unidadeProduto && numero(itens, "FATOR_CONVERSAO") <= 0 &&
            unidadesVistas.insert(QStringLiteral("fator:") + unidade).second)
            v.problemas << QStringLiteral("Unidade de medida \"%1\" sem fator de conversão.").arg(unidade);
    }
    db::Query p(tr, QStringLiteral("SELECT * FROM PARSIS WHERE EMPRESA = :EMPRESA"));
    p.setInt("EMPRESA", o.empresa);
    p.open();
    // The company's fields the layout requires in records 0000, 0005 and 0100.
    const struct {
        const char* coluna;
        const char* rotulo;
    } obrigatorios[] = {{"INSTITUICAO", "Razão social da empresa"}, {"CNPJ", "CNPJ da empresa"},
                        {"ESTADO", "Estado da empresa"}, {"IE", "Inscrição estadual da empresa"},
                        {"CODIGO_CIDADE", "Código da cidade da empresa"}, {"CEP", "CEP da empresa"},
                        {"ENDERECO", "Endereço da empresa"}, {"BAIRRO", "Bairro da empresa"},
                        {"PERFIL_EFD", "Perfil da EFD"}, {"INDICADOR_TIPO_ATIVIDADE_EFD", "Tipo de atividade da EFD"},
                        {"NOME_CONTABILISTA", "Nome do contabilista"}, {"CPF_CONTABILISTA", "CPF do contabilista"},
                        {"CRC_CONTABILISTA", "CRC do contabilista"}, {"EMAIL_CONTABILIDADE", "E-mail da contabilidade"},
                        {"CIDADE_CONTABILIDADE", "Cidade da contabilidade"}};
    for (const auto& c : obrigatorios)
        if (p.isEmpty() || texto(p, c.coluna).trimmed().isEmpty() || texto(p, c.coluna).trimmed() == QLatin1String("0"))
            v.problemas << QString::fromUtf8(c.rotulo) + QStringLiteral(" não informado nos parâmetros da empresa.");
    if (texto(p, "INDICADOR_TIPO_ATIVIDADE_EFD").trimmed().startsWith(QLatin1Char('0')) &&
        texto(p, "TIPO_ESTABELECIMENTO_INDUSTRIA").trimmed().isEmpty())
        v.problemas << QStringLiteral("Empresa industrial sem a classificação do estabelecimento industrial (registro 0002).");
    return v;
}

int AtribuirParticipantesSpedFiscal(const OpcoesSpedFiscal& o)
{
    db::Transaction& tr = *dm->trgeral;
    if (!tr.isActive())
        tr.start();
    int alterados = 0;
    try {
        db::Query q(tr, sqlNotasPeriodo(QStringLiteral("DISTINCT C.CADASTRO, C.CNPJ_CPF"),
                                        QStringLiteral("JOIN CLIENTE C ON C.EMPRESA = N.EMPRESA AND C.CADASTRO = N.CLIENTE"),
                                        QStringLiteral("AND COALESCE(C.PARTICIPANTE_SPED_FISCAL, 0) <= 0 ORDER BY C.CADASTRO")));
        periodo(q, o);
        q.open();
        db::Query grava(tr, QStringLiteral("UPDATE CLIENTE SET PARTICIPANTE_SPED_FISCAL = :P WHERE EMPRESA = :EMPRESA "
                                           "AND CADASTRO = :CADASTRO AND COALESCE(PARTICIPANTE_SPED_FISCAL, 0) <= 0"));
        for (q.first(); !q.eof(); q.next()) {
            const int codigo = ObterParticipanteSped(o.empresa, texto(q, "CNPJ_CPF"), q.field("CADASTRO").asInt());
            if (codigo <= 0)
                continue;
            grava.setInt("P", codigo);
            grava.setInt("EMPRESA", o.empresa);
            grava.setInt("CADASTRO", q.field("CADASTRO").asInt());
            alterados += static_cast<int>(grava.execute());
        }
        tr.commit();
    } catch (...) {
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    return alterados;
}

ResultadoSpedFiscal GerarArquivoSpedFiscal(const db::Database& banco, const OpcoesSpedFiscal& o,
                                           const ProgressoSpedFiscal& progresso)
{
    const QString recusa = VerificarPeriodoSpedFiscal(o.inicial, o.final_);
    if (!recusa.isEmpty())
        throw std::runtime_error(recusa.toStdString());
    if (!QDir().mkpath(o.pasta))
        throw std::runtime_error(("O Sistema não Conseguiu criar o Diretório " + o.pasta + ". Verifique...").toStdString());
    GeradorSpedFiscal gerador(banco, o, progresso);
    return gerador.gerar(QDir(o.pasta).filePath(NomeArquivoSpedFiscal(o.inicial, o.final_)),
                         LeiauteSpedFiscalData(o.final_)->codigo);
}
