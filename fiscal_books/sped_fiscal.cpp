#include "fiscal_books/sped_fiscal.h"

#include "fiscal_books/arquivo_fiscal.h"
#include "fiscal_books/colunas_fiscais.h"
#include "fiscal_books/funcoes_sped.h"
#include "fiscal_books/leitor_entradas.h"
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

QString texto(const db::Query& q, const char* campo)
{
    return q.field(QString::fromLatin1(campo)).asString();
}

double numero(const db::Query& q, const char* campo)
{
    return q.field(QString::fromLatin1(campo)).asDouble();
}

bool marcado(const db::Query& q, const char* campo)
{
    return q.field(QString::fromLatin1(campo)).asString().trimmed() == QLatin1String("2");
}

using Campos = ColunasFiscais;

QString texto(Campos& c, const char* campo)
{
    return c(campo).asString();
}

double numero(Campos& c, const char* campo)
{
    return c(campo).asDouble();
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
    const int armazenada = situacao.asInt();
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
    acumulado = std::fabs(centavos - inteiro) < 1e-6 ? inteiro / 100 : os::roundMoney(soma);
}

// What block 0 describes, gathered while the body is written.
struct Referencias {
    std::set<qint64> participantes;
    std::set<int> produtos;
    std::set<QString> unidades;
    std::set<std::pair<int, QString>> produtoUnidade;
    std::set<QString> naturezas;
    // Entry items without a material: code -> (typed description, unit).
    std::map<QString, std::pair<QString, QString>> itensSemCadastro;
    std::set<int> legislacoes;
    bool documentoReferenciado = false;
    std::set<int> observacoes;
};

// The code of the legal text under which a referenced invoice stands when its
// entry names none.
const QString kCodigoDocumentoReferenciado = QStringLiteral("REF");

// Free texts of 0450, 0460, C110 and C195: one line, cleaned, not cut.
QString textoLivreSped(const QString& t)
{
    QString u = t;
    u.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return TextoSped(u, 1, 100000);
}

// A stored number (integer column or text) as a document number: its digits
// without leading zeros.
QString numeroDocumentoSped(const QString& t)
{
    QString d = SomenteDigitosSped(t);
    while (d.size() > 1 && d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    return d;
}

// A stored code that 0 or NULL leaves empty.
QString codigoOpcional(const db::Field& f)
{
    return f.isNull() || f.asInt64() <= 0 ? QString() : QString::number(f.asInt64());
}

// The first 44 digits of an identification when they form a valid key.
QString chaveDigitosSped(const QString& identificacao)
{
    const QString d = SomenteDigitosSped(identificacao).left(44);
    return d.size() == 44 && ChaveAcessoNfeValida(d) ? d : QString();
}

// An item without its type is mended on the SPED correction screen of its
// kind: a raw material on the materials', anything else on the products'.
QString SemTipoItemSped(const QString& item, bool materia)
{
    return item + (materia ? QStringLiteral(" sem tipo do item do SPED. Informe-o em 2 - Compras, \"2.1.8 - Acerto do "
                                            "Cadastro dos Materiais (SPED FISCAL)\", campo \"Tipo Item\".")
                           : QStringLiteral(" sem tipo do item do SPED. Informe-o em 3 - Vendas, \"3.1.21 - Acerto do "
                                            "Cadastro dos Produtos (SPED FISCAL)\", campo \"Tipo Item\"."));
}

int situacaoEntrada(const db::Field& f)
{
    return f.asInt();
}

// Electronic settlements of the period: each row's method and account
// intermediaries (participant codes, 0 when none) and its value; the number
// of rows.
int LerPagamentosEletronicos(db::Transaction& tr, const OpcoesSpedFiscal& o,
                             const std::function<void(qint64 metodo, qint64 conta, double valor)>& linha)
{
    db::Query q(tr, QStringLiteral(
                        "SELECT COALESCE(CM.PARTICIPANTE_SPED_FISCAL, 0) METODO, COALESCE(CC.PARTICIPANTE_SPED_FISCAL, 0) CONTA, "
                        "R.VALOR FROM IT_RECEBER R LEFT JOIN CONTA C ON C.EMPRESA = R.EMPRESA AND C.CADASTRO = R.CONTA "
                        "LEFT JOIN FORMA_PAGAMENTO F ON F.EMPRESA = R.EMPRESA AND F.CADASTRO = R.FORMA_PAGAMENTO "
                        "LEFT JOIN CLIENTE CM ON CM.EMPRESA = R.EMPRESA AND CM.CADASTRO = F.INTERMEDIADOR_PAGTO_ELETRONICO "
                        "LEFT JOIN CLIENTE CC ON CC.EMPRESA = R.EMPRESA AND CC.CADASTRO = C.INTERMEDIADOR_PAGTO_ELETRONICO "
                        "WHERE R.EMPRESA = :EMPRESA AND R.DATA >= :INICIAL AND R.DATA < :FINAL "
                        "AND (C.FORMA_PAGAMENTO_ELETRONICA = '2' OR F.FORMA_PAGAMENTO_ELETRONICA = '2') "
                        "ORDER BY 1, 2"));
    periodo(q, o);
    q.openForward();
    int n = 0;
    for (; !q.eof(); q.fetchNext(), ++n)
        linha(q.field(0).asInt64(), q.field(1).asInt64(), numero(q, "VALOR"));
    return n;
}

// K010's indicator: the company setting, "2" (stock balances only) when empty.
QString IndicadorLeiauteBlocoK(db::Transaction& tr, int empresa)
{
    db::Query q(tr, QStringLiteral("SELECT INDICADOR_LEIAUTE_BLOCO_K FROM PARSIS WHERE EMPRESA = :EMPRESA"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.open();
    const QString v = q.isEmpty() ? QString() : texto(q, "INDICADOR_LEIAUTE_BLOCO_K").trimmed();
    return v.isEmpty() ? QStringLiteral("2") : v;
}

// The stock inventory of exactly the period (the highest number); 0 when none.
int InventarioBlocoK(db::Transaction& tr, const OpcoesSpedFiscal& o)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(NUMERO) FROM INVENTARIO WHERE EMPRESA = :EMPRESA AND DATA_INICIAL = :INICIAL "
                                   "AND DATA_FINAL = :FINAL"));
    q.setInt(QStringLiteral("EMPRESA"), o.empresa);
    q.setDate(QStringLiteral("INICIAL"), o.inicial);
    q.setDate(QStringLiteral("FINAL"), o.final_);
    q.open();
    return q.field(0).asInt();
}

class GeradorSpedFiscal {
public:
    GeradorSpedFiscal(const db::Database& banco, const OpcoesSpedFiscal& o, const ProgressoSpedFiscal& p)
        : tr_(banco, db::snapshotReadOnly())
        , o_(o)
        , progresso_(p)
    {
    }

    ResultadoSpedFiscal gerar(const QString& arquivo, const QString& versao)
    {
        ArquivoFiscal corpo(arquivo + QStringLiteral(".corpo"));
        lerNaturezasEContas();
        lerCodigosUnidades();
        bloco(corpo, "B");
        blocoVazio(corpo, QStringLiteral("B"));
        bloco(corpo, "C");
        blocoC(corpo);
        bloco(corpo, "D");
        blocoD(corpo);
        for (const char* letra : {"E", "G"}) {
            bloco(corpo, letra);
            blocoVazio(corpo, QString::fromLatin1(letra));
        }
        bloco(corpo, "H");
        blocoH(corpo);
        bloco(corpo, "K");
        blocoK(corpo);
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
        return {arquivo, final_.totalLinhas(), final_.contador(QStringLiteral("E110")) > 0};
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
        // One total per written intermediary: the payment method's, else the account's.
        std::map<qint64, double> porIntermediador;
        const int liquidacoes = LerPagamentosEletronicos(tr_, o_, [&](qint64 metodo, qint64 conta, double valor) {
            const qint64 codigo = metodo > 0 ? metodo : conta;
            if (codigo > 0)
                somar(porIntermediador[codigo], valor);
        });
        LinhaSped l(QStringLiteral("1010"));
        for (int i = 0; i < 13; ++i)
            l.campo(i == 6 && liquidacoes > 0 ? QStringLiteral("S") : QStringLiteral("N"));
        l.gravar(a);
        for (const auto& [codigo, total] : porIntermediador) {
            refs_.participantes.insert(codigo);
            LinhaSped(QStringLiteral("1601")).campo(QString::number(codigo)).campo(QString()).valor(total)
                .campo(QStringLiteral("0")).campo(QStringLiteral("0")).gravar(a);
        }
        fecharBloco(a, QStringLiteral("1"), inicio);
    }

    FiltroEntradasFiscais filtroEntradas(const QStringList& modelos) const
    {
        return {o_.empresa, o_.inicial, o_.final_, modelos};
    }

    // The period's purchase, expense, freight and telephone invoices (C100 and its records).
    void entradasC(ArquivoFiscal& a)
    {
        LeitorEntradasFiscais e(tr_, filtroEntradas(modelos_entrada::mercadorias),
                                LeitorEntradasFiscais::Itens | LeitorEntradasFiscais::Legislacoes |
                                    LeitorEntradasFiscais::Referenciadas | LeitorEntradasFiscais::Vencimentos);
        Campos n(e.entrada());
        int lidas = 0;
        while (e.proxima()) {
            if (++lidas % 500 == 0)
                avancar(QStringLiteral("Bloco C: %1 entradas").arg(lidas));
            entradaC100(a, e, n);
        }
    }

    struct ItemEntradaSped {
        int seq = 0;
        QString codigo, descricao, unidade, cst, natureza, cfop;
        double quantidade = 0, total = 0, desconto = 0, descontoRateado = 0, freteRateado = 0, despesaRateada = 0;
        bool movimenta = false, temIcms = false, temSt = false, temIpi = false, temPis = false, temCofins = false;
        double aliquota = 0, base = 0, icms = 0, aliqSt = 0, baseSt = 0, st = 0, stArmazenado = 0;
        bool ipiMensal = false;
        QString cstIpi, cstPis, cstCofins, conta;
        double aliqIpi = 0, baseIpi = 0, ipi = 0, ipiArmazenado = 0;
        double aliqPis = 0, basePis = 0, pis = 0, aliqCofins = 0, baseCofins = 0, cofins = 0;
    };

    ItemEntradaSped itemEntrada(const db::Query& q, int numeroEntrada)
    {
        ItemEntradaSped it;
        it.seq = q.field(1).asInt();
        const db::Field mp = q.field(QStringLiteral("MATERIA_PRIMA"));
        it.descricao = texto(q, "DESCRICAO");
        it.unidade = unidadeSped(texto(q, "UNIDADE"));
        if (!mp.isNull() && mp.asInt() > 0) {
            it.codigo = QString::number(mp.asInt());
            refs_.produtos.insert(mp.asInt());
            refs_.produtoUnidade.insert({mp.asInt(), it.unidade});
        } else {
            // Never an empty code: a typed item gets a code of its own with its own 0200.
            it.codigo = QStringLiteral("DESP%1-%2").arg(numeroEntrada).arg(it.seq);
            refs_.itensSemCadastro[it.codigo] = {it.descricao, it.unidade};
        }
        refs_.unidades.insert(it.unidade);
        it.quantidade = numero(q, "QUANTIDADE");
        it.total = numero(q, "TOTAL");
        it.desconto = numero(q, "DESCONTO");
        it.descontoRateado = numero(q, "VALOR_DESCONTO_RATEADO");
        it.freteRateado = numero(q, "VALOR_FRETE_RATEADO");
        it.despesaRateada = numero(q, "VALOR_DESPESA_RATEADO");
        it.movimenta = marcado(q, "MOVIMENTA_ESTOQUE");
        it.cst = texto(q, "TRIBUTO_ICMS").trimmed();
        it.natureza = texto(q, "NATUREZA_OPERACAO");
        it.cfop = cfopSped(it.natureza);
        refs_.naturezas.insert(it.natureza);
        const FlagsNatureza f = naturezas_.value(it.natureza.trimmed());
        it.temIcms = f.icms && numero(q, "ICMS") > 0;
        it.temSt = f.st && numero(q, "SUBSTITUICAO") > 0;
        it.temIpi = f.ipi && numero(q, "IPI") > 0;
        it.temPis = f.pis && numero(q, "ALIQUOTA_PIS") > 0;
        it.temCofins = f.cofins && numero(q, "ALIQUOTA_COFINS") > 0;
        if (it.temIcms) {
            it.aliquota = os::roundMoney(numero(q, "ICMS"));
            it.base = numero(q, "BASE_ICMS");
            it.icms = numero(q, "VALOR_ICMS");
        }
        it.stArmazenado = numero(q, "VALOR_SUBSTITUICAO");
        if (it.temSt) {
            it.aliqSt = numero(q, "SUBSTITUICAO");
            it.baseSt = numero(q, "BASE_SUBSTITUICAO");
            it.st = it.stArmazenado;
        }
        it.ipiMensal = texto(q, "INDICADOR_PERIODO_APURACAO_IPI") == QLatin1String("Mensal");
        it.cstIpi = texto(q, "TRIBUTO_IPI").trimmed();
        it.ipiArmazenado = numero(q, "VALOR_IPI");
        if (it.temIpi) {
            it.aliqIpi = numero(q, "IPI");
            it.baseIpi = numero(q, "BASE_IPI");
            it.ipi = it.ipiArmazenado;
        }
        it.cstPis = texto(q, "TRIBUTO_PIS").trimmed();
        if (it.temPis) {
            it.aliqPis = numero(q, "ALIQUOTA_PIS");
            it.basePis = numero(q, "BASE_PIS");
            it.pis = numero(q, "VALOR_PIS");
        }
        it.cstCofins = texto(q, "TRIBUTO_COFINS").trimmed();
        if (it.temCofins) {
            it.aliqCofins = numero(q, "ALIQUOTA_COFINS");
            it.baseCofins = numero(q, "BASE_COFINS");
            it.cofins = numero(q, "VALOR_COFINS");
        }
        it.conta = contas_.value(texto(q, "PLANO_CONTAS").trimmed());
        return it;
    }

    static QString numeroDocumentoEntrada(Campos& n)
    {
        const QString tipo = texto(n, "TIPO_NOTA_FISCAL");
        if (tipo == QStringLiteral("Energia Elétrica") || tipo == QStringLiteral("Telefone"))
            return numeroDocumentoSped(texto(n, "NUMERO_FATURA"));
        return texto(n, "NOTA");
    }

    // The short form of a cancelled, denied or voided document: identification only.
    static bool situacaoCurtaEntrada(int situacao)
    {
        return situacao >= 2 && situacao <= 5;
    }

    void entradaC100(ArquivoFiscal& a, LeitorEntradasFiscais& e, Campos& n)
    {
        const int numeroEntrada = e.numero();
        const int situacao = situacaoEntrada(n("SITUACAO_DOCUMENTO_FISCAL"));
        const QString modelo = texto(n, "MODELO_DOCUMENTO_FISCAL").trimmed();
        const QString serie = TextoSped(texto(n, "SERIE"), 1, 3);
        const QString documento = numeroDocumentoEntrada(n);
        const QString chave = modelo == QLatin1String("55") ? chaveDigitosSped(texto(n, "IDENTIFICACAO_XML")) : QString();
        LinhaSped c100(QStringLiteral("C100"));
        c100.campo(QStringLiteral("0")).campo(QStringLiteral("1"));
        if (situacaoCurtaEntrada(situacao)) {
            c100.campo(QString()).campo(modelo).campo(CompletarZeros(situacao)).campo(serie).campo(documento);
            c100.campo(situacao == 5 ? QString() : chave).vazios(20).gravar(a);
            return;
        }

        std::vector<ItemEntradaSped> itens;
        e.percorrer(LeitorEntradasFiscais::Itens, [&](const db::Query& q) { itens.push_back(itemEntrada(q, numeroEntrada)); });
        std::map<ChaveC190, GrupoC190> grupos;
        double pis = 0, cofins = 0, descontos = 0;
        for (const ItemEntradaSped& it : itens) {
            GrupoC190& g = grupos[{it.cst, it.cfop, qRound64(it.aliquota * 100)}];
            // Tax retained by the supplier and not credited stays out of both the
            // document value and its analytic records.
            somar(g.total, it.total + it.st + it.ipiArmazenado + it.freteRateado + it.despesaRateada - it.descontoRateado);
            somar(g.base, it.base);
            somar(g.icms, it.icms);
            somar(g.baseSt, it.baseSt);
            somar(g.st, it.st);
            somar(g.ipi, it.ipi);
            // A reduced base (x20, x70); a deferral (x51) is no reduction.
            if (it.temIcms && (it.cst.endsWith(QLatin1String("20")) || it.cst.endsWith(QLatin1String("70"))))
                somar(g.reducao, it.total - it.base);
            somar(pis, it.pis);
            somar(cofins, it.cofins);
            somar(descontos, it.desconto);
        }
        GrupoC190 soma;
        for (const auto& [chaveGrupo, g] : grupos) {
            somar(soma.base, g.base);
            somar(soma.icms, g.icms);
            somar(soma.baseSt, g.baseSt);
            somar(soma.st, g.st);
            somar(soma.ipi, g.ipi);
        }
        const double stNaoCreditado = soma.st > 0 ? 0.0 : numero(n, "VALOR_SUBSTITUICAO");

        const qint64 participante = n("PARTICIPANTE_SPED_FISCAL").asInt64();
        if (participante > 0)
            refs_.participantes.insert(participante);
        c100.campo(participante > 0 ? QString::number(participante) : QString()).campo(modelo).campo(CompletarZeros(situacao));
        c100.campo(serie).campo(documento).campo(chave);
        c100.campo(DataSped(n("EMISSAO").asDateTime())).campo(DataSped(n("RECEBIMENTO").asDateTime()));
        c100.valor(os::roundMoney(numero(n, "TOTAL") - stNaoCreditado)).campo(texto(n, "INDICADOR_TIPO_PAGAMENTO"));
        c100.valor(os::roundMoney(numero(n, "VALOR_DESCONTO") + descontos)).valor(0).valor(numero(n, "TOTAL_PRODUTO"));
        c100.campo(texto(n, "INDICADOR_TIPO_FRETE")).valor(numero(n, "VALOR_FRETE")).valor(0).valor(numero(n, "VALOR_DESPESA"));
        c100.valor(soma.base).valor(soma.icms).valor(soma.baseSt).valor(soma.st).valor(soma.ipi);
        c100.valor(pis).valor(cofins).valor(0).valor(0);
        c100.gravar(a);

        // C110 by legal-text code; referenced invoices under the last of them.
        std::map<int, QString> textos;
        e.percorrer(LeitorEntradasFiscais::Legislacoes, [&](const db::Query& q) {
            if (!q.field(QStringLiteral("LEGISLACAO")).isNull())
                textos.emplace(q.field(QStringLiteral("LEGISLACAO")).asInt(), textoLivreSped(texto(q, "OBSERVACAO")));
        });
        for (const auto& [codigo, t] : textos) {
            refs_.legislacoes.insert(codigo);
            LinhaSped(QStringLiteral("C110")).campo(codigo).campo(t).gravar(a);
        }
        std::vector<LinhaSped> c113;
        e.percorrer(LeitorEntradasFiscais::Referenciadas, [&](const db::Query& q) {
            const qint64 cliente = q.field(QStringLiteral("PARTICIPANTE_SPED_FISCAL")).isNull()
                                       ? 0
                                       : q.field(QStringLiteral("PARTICIPANTE_SPED_FISCAL")).asInt64();
            if (cliente > 0)
                refs_.participantes.insert(cliente);
            const QString modeloRef = texto(q, "MODELO_DOCUMENTO_FISCAL").trimmed();
            LinhaSped l(QStringLiteral("C113"));
            l.campo(QStringLiteral("1")).campo(QStringLiteral("0")).campo(cliente > 0 ? QString::number(cliente) : QString());
            l.campo(modeloRef).campo(texto(q, "SERIE_NOTA_FISCAL")).campo(QString()).campo(texto(q, "NUMERO_NOTA_FISCAL"));
            l.campo(DataSped(q.field(QStringLiteral("EMISSAO")).asDateTime()));
            l.campo(modeloRef == QLatin1String("55") ? chaveDigitosSped(texto(q, "IDENTIFICACAO_XML")) : QString());
            c113.push_back(l);
        });
        if (!c113.empty() && textos.empty()) {
            refs_.documentoReferenciado = true;
            LinhaSped(QStringLiteral("C110")).campo(kCodigoDocumentoReferenciado).campo(QString()).gravar(a);
        }
        for (const LinhaSped& l : c113)
            l.gravar(a);

        // Instalments: only a paper invoice bought on credit.
        if (modelo == QLatin1String("01") && texto(n, "INDICADOR_TIPO_PAGAMENTO").trimmed() == QLatin1String("1")) {
            std::vector<std::pair<QDateTime, double>> parcelas;
            double total = 0;
            e.percorrer(LeitorEntradasFiscais::Vencimentos, [&](const db::Query& q) {
                parcelas.emplace_back(q.field(QStringLiteral("VENCIMENTO")).asDateTime(), numero(q, "VALOR"));
                somar(total, numero(q, "VALOR"));
            });
            if (!parcelas.empty()) {
                LinhaSped(QStringLiteral("C140")).campo(QStringLiteral("1")).campo(QStringLiteral("00"))
                    .campo(QStringLiteral("DUPLICATA")).campo(texto(n, "NOTA")).campo(static_cast<int>(parcelas.size()))
                    .valor(total).gravar(a);
                int parcela = 0;
                for (const auto& [vencimento, valor] : parcelas)
                    LinhaSped(QStringLiteral("C141")).campo(++parcela).campo(DataSped(vencimento)).valor(valor).gravar(a);
            }
        }

        int item = 0;
        for (const ItemEntradaSped& it : itens) {
            LinhaSped l(QStringLiteral("C170"));
            l.campo(++item).campo(it.codigo).campo(TextoSped(it.descricao, 1, 150));
            l.valor(it.quantidade, 3).campo(it.unidade).valor(it.total).valor(os::roundMoney(it.descontoRateado + it.desconto));
            l.campo(it.movimenta ? QStringLiteral("0") : QStringLiteral("1"));
            l.campo(it.cst).campo(it.cfop).campo(it.natureza);
            l.valor(it.base).valor(it.aliquota).valor(it.icms);
            l.valor(it.baseSt).valor(it.aliqSt).valor(it.st);
            l.campo(it.ipiMensal ? QStringLiteral("0") : QStringLiteral("1"));
            l.campo(it.cstIpi).campo(QString());
            l.valor(it.baseIpi).valor(it.aliqIpi).valor(it.ipi);
            l.campo(it.cstPis).valor(it.basePis).valor(it.aliqPis).valor(0).valor(0).valor(it.pis);
            l.campo(it.cstCofins).valor(it.baseCofins).valor(it.aliqCofins).valor(0).valor(0).valor(it.cofins);
            l.campo(it.conta).campo(QString());
            l.gravar(a);
        }
        for (const auto& [chaveGrupo, g] : grupos) {
            LinhaSped l(QStringLiteral("C190"));
            l.campo(std::get<0>(chaveGrupo)).campo(std::get<1>(chaveGrupo)).valor(std::get<2>(chaveGrupo) / 100.0);
            l.valor(g.total).valor(g.base).valor(g.icms).valor(g.baseSt).valor(g.st).valor(g.reducao).valor(g.ipi);
            l.campo(QString()).gravar(a);
        }
        const QString observacao = codigoOpcional(n("OBSERVACAO_LANCAMENTO_FISCAL"));
        if (!observacao.isEmpty()) {
            refs_.observacoes.insert(observacao.toInt());
            LinhaSped(QStringLiteral("C195")).campo(observacao).campo(observacoes_.value(observacao.toInt())).gravar(a);
        }
    }

    // Header ICMS of a bill: rate, base and value when its nature credits ICMS at a rate.
    struct IcmsConta {
        bool aplica = false;
        double aliquota = 0, base = 0, icms = 0;
    };
    IcmsConta icmsConta(Campos& n)
    {
        IcmsConta r;
        r.aplica = naturezas_.value(texto(n, "NATUREZA").trimmed()).icms && numero(n, "ALIQUOTA_ICMS") > 0;
        if (r.aplica) {
            r.aliquota = numero(n, "ALIQUOTA_ICMS");
            r.base = numero(n, "BASE_ICMS");
            r.icms = numero(n, "VALOR_ICMS");
        }
        return r;
    }
    QString primeiraLegislacao(LeitorEntradasFiscais& e)
    {
        QString codigo;
        e.percorrer(LeitorEntradasFiscais::Legislacoes, [&](const db::Query& q) {
            if (codigo.isEmpty() && !q.field(QStringLiteral("LEGISLACAO")).isNull()) {
                codigo = QString::number(q.field(QStringLiteral("LEGISLACAO")).asInt());
                refs_.legislacoes.insert(codigo.toInt());
            }
        });
        return codigo;
    }
    QString observacaoConta(Campos& n)
    {
        const QString o = codigoOpcional(n("OBSERVACAO_LANCAMENTO_FISCAL"));
        if (!o.isEmpty())
            refs_.observacoes.insert(o.toInt());
        return o;
    }
    QString participanteConta(Campos& n)
    {
        const qint64 p = n("PARTICIPANTE_SPED_FISCAL").asInt64();
        if (p > 0)
            refs_.participantes.insert(p);
        return p > 0 ? QString::number(p) : QString();
    }

    // Electricity bills (C500 with C590).
    void energiaC500(ArquivoFiscal& a)
    {
        LeitorEntradasFiscais e(tr_, filtroEntradas(modelos_entrada::energia), LeitorEntradasFiscais::Legislacoes);
        Campos n(e.entrada());
        while (e.proxima()) {
            const int situacao = situacaoEntrada(n("SITUACAO_DOCUMENTO_FISCAL"));
            const QString modelo = texto(n, "MODELO_DOCUMENTO_FISCAL").trimmed();
            LinhaSped c500(QStringLiteral("C500"));
            c500.campo(QStringLiteral("0")).campo(QStringLiteral("1"));
            if (situacaoCurtaEntrada(situacao)) {
                c500.campo(QString()).campo(modelo).campo(CompletarZeros(situacao)).campo(TextoSped(texto(n, "SERIE"), 1, 4));
                c500.vazios(2).campo(texto(n, "NOTA")).vazios(30).gravar(a);
                continue;
            }
            const IcmsConta icms = icmsConta(n);
            const FlagsNatureza f = naturezas_.value(texto(n, "NATUREZA").trimmed());
            const double naoTributado = icms.aplica ? os::roundMoney(numero(n, "TOTAL") - numero(n, "BASE_ICMS")) : 0.0;
            const double pis = f.pis && numero(n, "VALOR_PIS") > 0 ? numero(n, "VALOR_PIS") : 0.0;
            const double cofins = f.cofins && numero(n, "VALOR_COFINS") > 0 ? numero(n, "VALOR_COFINS") : 0.0;
            c500.campo(participanteConta(n)).campo(modelo).campo(CompletarZeros(situacao)).campo(TextoSped(texto(n, "SERIE"), 1, 4));
            c500.vazios(2).campo(texto(n, "NOTA")).campo(DataSped(n("EMISSAO").asDateTime())).campo(DataSped(n("RECEBIMENTO").asDateTime()));
            c500.valor(numero(n, "TOTAL")).valor(numero(n, "VALOR_DESCONTO")).valor(numero(n, "TOTAL")).valor(naoTributado);
            c500.valor(0).valor(numero(n, "VALOR_DESPESA")).valor(icms.base).valor(icms.icms);
            c500.valor(numero(n, "BASE_SUBSTITUICAO")).valor(numero(n, "VALOR_SUBSTITUICAO")).campo(primeiraLegislacao(e));
            c500.valor(pis).valor(cofins).vazios(15).gravar(a);
            LinhaSped(QStringLiteral("C590")).campo(texto(n, "TRIBUTO_ICMS").trimmed()).campo(cfopSped(texto(n, "NATUREZA")))
                .valor(icms.aliquota).valor(numero(n, "TOTAL")).valor(icms.base).valor(icms.icms)
                .valor(numero(n, "BASE_SUBSTITUICAO")).valor(numero(n, "VALOR_SUBSTITUICAO")).valor(naoTributado)
                .campo(observacaoConta(n)).gravar(a);
        }
    }

    // Block D: transport documents (D100/D190) and communication bills (D500/D590) received.
    void blocoD(ArquivoFiscal& a)
    {
        const int inicio = a.totalLinhas();
        const int documentos = LeitorEntradasFiscais::contar(tr_, filtroEntradas(modelos_entrada::transporte + modelos_entrada::comunicacao));
        LinhaSped(QStringLiteral("D001")).campo(documentos > 0 ? QStringLiteral("0") : QStringLiteral("1")).gravar(a);
        if (documentos > 0) {
            LeitorEntradasFiscais t(tr_, filtroEntradas(modelos_entrada::transporte), LeitorEntradasFiscais::Legislacoes);
            Campos n(t.entrada());
            while (t.proxima())
                transporteD100(a, t, n);
            LeitorEntradasFiscais c(tr_, filtroEntradas(modelos_entrada::comunicacao), LeitorEntradasFiscais::Legislacoes);
            Campos m(c.entrada());
            while (c.proxima())
                comunicacaoD500(a, c, m);
        }
        fecharBloco(a, QStringLiteral("D"), inicio);
    }

    // A transport document's freight is contracted by the sender (0), the
    // recipient (1) or a third party (2), or there is none (9): the layout
    // of D100 has no own-transport codes, which the modalities share with
    // C100 (3 and 4), so they go as the party whose transport it is.
    static QString indicadorFreteD100(const QString& indicador)
    {
        const QString i = indicador.trimmed();
        if (i == QLatin1String("3"))
            return QStringLiteral("0");
        if (i == QLatin1String("4"))
            return QStringLiteral("1");
        return indicador;
    }

    void transporteD100(ArquivoFiscal& a, LeitorEntradasFiscais& e, Campos& n)
    {
        const int situacao = situacaoEntrada(n("SITUACAO_DOCUMENTO_FISCAL"));
        const QString modelo = texto(n, "MODELO_DOCUMENTO_FISCAL").trimmed();
        const bool cte = modelo == QLatin1String("57");
        const QString chave = cte ? chaveDigitosSped(texto(n, "IDENTIFICACAO_XML")) : QString();
        LinhaSped d100(QStringLiteral("D100"));
        d100.campo(QStringLiteral("0")).campo(QStringLiteral("1"));
        if (situacaoCurtaEntrada(situacao)) {
            d100.campo(QString()).campo(modelo).campo(CompletarZeros(situacao)).campo(TextoSped(texto(n, "SERIE"), 1, 4));
            d100.campo(QString()).campo(texto(n, "NOTA")).campo(situacao == 5 ? QString() : chave).vazios(15).gravar(a);
            return;
        }
        const IcmsConta icms = icmsConta(n);
        d100.campo(participanteConta(n)).campo(modelo).campo(CompletarZeros(situacao)).campo(TextoSped(texto(n, "SERIE"), 1, 4));
        d100.campo(QString()).campo(texto(n, "NOTA")).campo(chave);
        d100.campo(DataSped(n("EMISSAO").asDateTime())).campo(DataSped(n("RECEBIMENTO").asDateTime()));
        // A received CT-e is a normal one.
        d100.campo(cte ? QStringLiteral("0") : QString()).campo(QString());
        d100.valor(numero(n, "TOTAL")).valor(numero(n, "VALOR_DESCONTO")).campo(indicadorFreteD100(texto(n, "INDICADOR_TIPO_FRETE")));
        d100.valor(numero(n, "TOTAL")).valor(icms.base).valor(icms.icms).valor(numero(n, "VALOR_NAO_TRIBUTADO"));
        d100.campo(primeiraLegislacao(e)).campo(contas_.value(texto(n, "PLANO_CONTAS").trimmed()));
        d100.campo(codigoOpcional(n("CIDADE_INICIO_CTE"))).campo(codigoOpcional(n("CIDADE_FIM_CTE")));
        d100.gravar(a);
        LinhaSped(QStringLiteral("D190")).campo(texto(n, "TRIBUTO_ICMS").trimmed()).campo(cfopSped(texto(n, "NATUREZA")))
            .valor(icms.aliquota).valor(numero(n, "TOTAL")).valor(icms.base).valor(icms.icms).valor(0)
            .campo(observacaoConta(n)).gravar(a);
    }

    void comunicacaoD500(ArquivoFiscal& a, LeitorEntradasFiscais& e, Campos& n)
    {
        const int situacao = situacaoEntrada(n("SITUACAO_DOCUMENTO_FISCAL"));
        const QString modelo = texto(n, "MODELO_DOCUMENTO_FISCAL").trimmed();
        LinhaSped d500(QStringLiteral("D500"));
        d500.campo(QStringLiteral("0")).campo(QStringLiteral("1"));
        if (situacaoCurtaEntrada(situacao)) {
            d500.campo(QString()).campo(modelo).campo(CompletarZeros(situacao)).campo(TextoSped(texto(n, "SERIE"), 1, 4));
            d500.campo(QString()).campo(texto(n, "NOTA")).vazios(15).gravar(a);
            return;
        }
        const IcmsConta icms = icmsConta(n);
        const FlagsNatureza f = naturezas_.value(texto(n, "NATUREZA").trimmed());
        d500.campo(participanteConta(n)).campo(modelo).campo(CompletarZeros(situacao)).campo(TextoSped(texto(n, "SERIE"), 1, 4));
        d500.campo(QString()).campo(texto(n, "NOTA"));
        d500.campo(DataSped(n("EMISSAO").asDateTime())).campo(DataSped(n("RECEBIMENTO").asDateTime()));
        // The service billed is the bill's total.
        d500.valor(numero(n, "TOTAL")).valor(numero(n, "VALOR_DESCONTO")).valor(numero(n, "TOTAL")).valor(0).valor(0);
        d500.valor(numero(n, "VALOR_DESPESA")).valor(icms.base).valor(icms.icms).campo(primeiraLegislacao(e));
        d500.valor(f.pis ? numero(n, "VALOR_PIS") : 0).valor(f.cofins ? numero(n, "VALOR_COFINS") : 0);
        d500.campo(contas_.value(texto(n, "PLANO_CONTAS").trimmed())).campo(QStringLiteral("1"));
        d500.gravar(a);
        LinhaSped(QStringLiteral("D590")).campo(texto(n, "TRIBUTO_ICMS").trimmed()).campo(cfopSped(texto(n, "NATUREZA")))
            .valor(icms.aliquota).valor(numero(n, "TOTAL")).valor(icms.base).valor(icms.icms).valor(0).valor(0).valor(0)
            .campo(observacaoConta(n)).gravar(a);
    }

    // Block H: the chosen physical inventory; its total is the sum of the item values written.
    void blocoH(ArquivoFiscal& a)
    {
        const int inicio = a.totalLinhas();
        if (!o_.listarInventario) {
            LinhaSped(QStringLiteral("H001")).campo(QStringLiteral("1")).gravar(a);
            fecharBloco(a, QStringLiteral("H"), inicio);
            return;
        }
        LinhaSped(QStringLiteral("H001")).campo(QStringLiteral("0")).gravar(a);
        db::Query cab(tr_, QStringLiteral("SELECT I.DATA_FINAL, (SELECT SUM(X.TOTAL) FROM IT_INVENTARIO X WHERE X.EMPRESA = I.EMPRESA "
                                          "AND X.NUMERO = I.NUMERO) TOTAL FROM INVENTARIO I WHERE I.EMPRESA = :EMPRESA "
                                          "AND I.NUMERO = :NUMERO"));
        cab.setInt(QStringLiteral("EMPRESA"), o_.empresa);
        cab.setInt(QStringLiteral("NUMERO"), o_.numeroInventario);
        cab.open();
        std::vector<LinhaSped> itens;
        double total = 0;
        if (!cab.isEmpty() && numero(cab, "TOTAL") > 0) {
            db::Query q(tr_, QStringLiteral("SELECT X.PRODUTO, X.QUANTIDADE, X.CUSTO_MEDIO, P.UNIDADE, P.PLANO_CONTAS, "
                                            "P.TRIBUTO, P.ICMS "
                                            "FROM IT_INVENTARIO X LEFT JOIN PRODUTO P ON P.EMPRESA = X.EMPRESA "
                                            "AND P.CADASTRO = X.PRODUTO WHERE X.EMPRESA = :EMPRESA AND X.NUMERO = :NUMERO "
                                            "AND X.PRODUTO IS NOT NULL ORDER BY X.PRODUTO, X.SEQ"));
            q.setInt(QStringLiteral("EMPRESA"), o_.empresa);
            q.setInt(QStringLiteral("NUMERO"), o_.numeroInventario);
            q.openForward();
            for (; !q.eof(); q.fetchNext()) {
                const int produto = q.field(QStringLiteral("PRODUTO")).asInt();
                const QString unidade = unidadeSped(texto(q, "UNIDADE"));
                refs_.produtos.insert(produto);
                refs_.unidades.insert(unidade);
                // Quantity and cost as the file shows them, so that the value checks against them.
                const double quantidade = os::roundHalfAway(numero(q, "QUANTIDADE"), 3);
                const double custo = os::roundHalfAway(numero(q, "CUSTO_MEDIO"), 6);
                const double valor = os::roundMoney(quantidade * custo);
                somar(total, valor);
                LinhaSped l(QStringLiteral("H010"));
                l.campo(produto).campo(unidade).valor(quantidade, 3).valor(custo, 6).valor(valor);
                l.campo(QStringLiteral("0")).vazios(2).campo(contas_.value(texto(q, "PLANO_CONTAS").trimmed())).valor(valor);
                itens.push_back(l);
                // Motives 02 to 05 tax the stock: each item carries its ICMS
                // situation, the item value as base and the product's rate.
                if (o_.motivoInventario >= 2 && o_.motivoInventario <= 5) {
                    LinhaSped h020(QStringLiteral("H020"));
                    h020.campo(texto(q, "TRIBUTO").trimmed()).valor(valor).valor(os::roundMoney(valor * numero(q, "ICMS") / 100.0));
                    itens.push_back(h020);
                }
            }
        }
        LinhaSped(QStringLiteral("H005"))
            .campo(cab.isEmpty() ? QString() : DataSped(cab.field(QStringLiteral("DATA_FINAL")).asDate()))
            .valor(total)
            .campo(QString::number(o_.motivoInventario).rightJustified(2, QLatin1Char('0')))
            .gravar(a);
        for (const LinhaSped& l : itens)
            l.gravar(a);
        fecharBloco(a, QStringLiteral("H"), inicio);
    }

    // Block K: the stock at the end of the period from the inventory that covers it exactly.
    void blocoK(ArquivoFiscal& a)
    {
        const int inicio = a.totalLinhas();
        if (!o_.blocoK) {
            LinhaSped(QStringLiteral("K001")).campo(QStringLiteral("1")).gravar(a);
            fecharBloco(a, QStringLiteral("K"), inicio);
            return;
        }
        LinhaSped(QStringLiteral("K001")).campo(QStringLiteral("0")).gravar(a);
        LinhaSped(QStringLiteral("K010")).campo(IndicadorLeiauteBlocoK(tr_, o_.empresa)).gravar(a);
        LinhaSped(QStringLiteral("K100")).campo(DataSped(o_.inicial)).campo(DataSped(o_.final_)).gravar(a);
        const int inventario = InventarioBlocoK(tr_, o_);
        if (inventario > 0) {
            db::Query q(tr_, QStringLiteral("SELECT X.PRODUTO, X.QUANTIDADE FROM IT_INVENTARIO X JOIN PRODUTO P "
                                            "ON P.EMPRESA = X.EMPRESA AND P.CADASTRO = X.PRODUTO WHERE X.EMPRESA = :EMPRESA "
                                            "AND X.NUMERO = :NUMERO AND P.TIPO_ITEM_PRODUTO IN (0, 1, 2, 3, 4, 5, 6, 10) ORDER BY %1")
                                 .arg(o_.ordenarPorTipoItem ? QStringLiteral("P.TIPO_ITEM_PRODUTO, X.SEQ") : QStringLiteral("X.SEQ")));
            q.setInt(QStringLiteral("EMPRESA"), o_.empresa);
            q.setInt(QStringLiteral("NUMERO"), inventario);
            q.openForward();
            const QString data = DataSped(o_.final_);
            for (; !q.eof(); q.fetchNext()) {
                refs_.produtos.insert(q.field(QStringLiteral("PRODUTO")).asInt());
                LinhaSped(QStringLiteral("K200")).campo(data).campo(texto(q, "PRODUTO")).valor(numero(q, "QUANTIDADE"))
                    .campo(QStringLiteral("0")).campo(QString()).gravar(a);
            }
        }
        fecharBloco(a, QStringLiteral("K"), inicio);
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
                                                "I.TRIBUTO_IPI, I.ALIQUOTA_IPI, I.BASE_IPI, I.VALOR_IPI, "
                                                "I.TRIBUTO_PIS, I.ALIQUOTA_PIS, I.BASE_PIS, I.VALOR_PIS, I.TRIBUTO_COFINS, "
                                                "I.ALIQUOTA_COFINS, I.BASE_COFINS, I.VALOR_COFINS, I.VALOR_FRETE_RATEADO, "
                                                "I.VALOR_SEGURO_RATEADO, I.VALOR_DESPESA_RATEADO, I.DESCONTO_ICMS, "
                                                "I.BASE_CALCULO_REDUCAO_ICMS, I.PLANO_CONTAS"),
                                 QStringLiteral("JOIN IT_NOTA I ON I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE "
                                                "AND I.NUMERO = N.NUMERO"),
                                 QStringLiteral("ORDER BY N.SERIE, N.NUMERO, I.SEQ")));
        periodo(itens, o_);
        itens.openForward();

        const int inicio = a.totalLinhas();
        const bool semDocumentos =
            notas.isEmpty() &&
            LeitorEntradasFiscais::contar(tr_, filtroEntradas(modelos_entrada::mercadorias + modelos_entrada::energia)) == 0;
        LinhaSped(QStringLiteral("C001")).campo(semDocumentos ? QStringLiteral("1") : QStringLiteral("0")).gravar(a);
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
        entradasC(a);
        energiaC500(a);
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
        db::Query l(tr_, QStringLiteral("SELECT CADASTRO, OBSERVACAO FROM LEGISLACAO WHERE EMPRESA = :EMPRESA ORDER BY CADASTRO"));
        l.setInt(QStringLiteral("EMPRESA"), o_.empresa);
        l.open();
        for (l.first(); !l.eof(); l.next())
            legislacoes_[l.field(QStringLiteral("CADASTRO")).asInt()] = textoLivreSped(texto(l, "OBSERVACAO"));
        db::Query b(tr_, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM OBSERVACAO_LANCAMENTO_FISCAL WHERE EMPRESA = :EMPRESA "
                                        "ORDER BY CADASTRO"));
        b.setInt(QStringLiteral("EMPRESA"), o_.empresa);
        b.open();
        for (b.first(); !b.eof(); b.next())
            observacoes_[b.field(QStringLiteral("CADASTRO")).asInt()] = textoLivreSped(b.field(QStringLiteral("DESCRICAO")).asBlobText());
    }
    // The file code of every unit the company registers, read once, so two
    // of them never share one (CodigosUnidadeSped).
    void lerCodigosUnidades()
    {
        db::Query q(tr_, QStringLiteral("SELECT CADASTRO FROM UNIDADE_MEDIDA WHERE EMPRESA = :EMPRESA ORDER BY CADASTRO"));
        q.setInt("EMPRESA", o_.empresa);
        q.open();
        QStringList codigos;
        for (q.first(); !q.eof(); q.next())
            codigos << texto(q, "CADASTRO").trimmed();
        for (const auto& [unidade, codigo] : CodigosUnidadeSped(codigos)) {
            unidades_.insert(unidade, codigo);
            codigosUnidades_.insert(codigo);
        }
    }
    const QString& unidadeSped(const QString& unidade)
    {
        const QString chave = unidade.trimmed();
        auto it = unidades_.find(chave);
        if (it == unidades_.end()) {
            // A unit the register does not hold keeps its own letters when
            // another unit already has its plain code.
            QString codigo = TextoSped(chave, 1, 6);
            if (codigosUnidades_.count(codigo))
                codigo = LetrasSped(chave, 1, 6);
            codigosUnidades_.insert(codigo);
            it = unidades_.insert(chave, codigo);
        }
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
            const double aliquota = temIcms ? os::roundMoney(numero(i, "ALIQUOTA_ICMS")) : 0.0;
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
            l.campo(texto(i, "INDICADOR_PERIODO_APURACAO_IPI") == QLatin1String("Mensal") ? QStringLiteral("0")
                                                                                       : QStringLiteral("1"));
            // COD_ENQ stays empty: the guide names no table for it.
            l.campo(cstIpi).campo(QString());
            l.valor(temIpi ? numero(i, "BASE_IPI") : 0).valor(temIpi ? numero(i, "ALIQUOTA_IPI") : 0)
                .valor(temIpi ? numero(i, "VALOR_IPI") : 0);
            // Where the tax applies its quantity base is the item's quantity; no per-unit rate.
            l.campo(texto(i, "TRIBUTO_PIS")).valor(temPis ? numero(i, "BASE_PIS") : 0).valor(numero(i, "ALIQUOTA_PIS"));
            l.valor(temPis ? numero(i, "QUANTIDADE") : 0).valor(0).valor(temPis ? numero(i, "VALOR_PIS") : 0);
            l.campo(texto(i, "TRIBUTO_COFINS")).valor(temCofins ? numero(i, "BASE_COFINS") : 0)
                .valor(numero(i, "ALIQUOTA_COFINS"));
            l.valor(temCofins ? numero(i, "QUANTIDADE") : 0).valor(0).valor(temCofins ? numero(i, "VALOR_COFINS") : 0);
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
                // A unit without a factor converts nothing; the check before
                // the run names it.
                const auto u = unidades.find(it->second);
                if (u == unidades.end() || u->second.second <= 0)
                    continue;
                LinhaSped(QStringLiteral("0220"))
                    .campo(it->second)
                    .campo(fatorSped(u->second.second))
                    .campo(QString())
                    .gravar(a);
            }
        }
        for (const auto& [codigo, item] : refs_.itensSemCadastro)
            LinhaSped(QStringLiteral("0200")).campo(codigo).campo(TextoSped(item.first, 1, 150)).vazios(2).campo(item.second)
                .campo(QStringLiteral("99")).vazios(6).gravar(a);
        naturezas0400(a);
        for (int codigo : refs_.legislacoes)
            LinhaSped(QStringLiteral("0450")).campo(codigo).campo(legislacoes_.value(codigo)).gravar(a);
        if (refs_.documentoReferenciado)
            LinhaSped(QStringLiteral("0450")).campo(kCodigoDocumentoReferenciado)
                .campo(textoLivreSped(QStringLiteral("Documento referenciado"))).gravar(a);
        for (int codigo : refs_.observacoes)
            LinhaSped(QStringLiteral("0460")).campo(codigo).campo(observacoes_.value(codigo)).gravar(a);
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
        // A customer and a supplier sharing a code: the customer's data.
        std::map<qint64, LinhaSped> linhas;
        lerParticipantes(q, linhas);
        db::Query f(tr_, QStringLiteral(
                             "SELECT F.PARTICIPANTE_SPED_FISCAL, F.CADASTRO, F.NOME, F.PAIS, F.CNPJ_CPF, F.IE_RG, "
                             "F.CIDADE CODIGO_CIDADE, F.SUFRAMA, F.ENDERECO, F.NUMERO_ENDERECO, F.COMPLEMENTO, F.BAIRRO "
                             "FROM FORNECEDOR F WHERE F.EMPRESA = :EMPRESA AND F.PARTICIPANTE_SPED_FISCAL > 0 "
                             "ORDER BY F.PARTICIPANTE_SPED_FISCAL, F.CADASTRO"));
        f.setInt("EMPRESA", o_.empresa);
        lerParticipantes(f, linhas);
        for (const auto& [codigo, l] : linhas)
            l.gravar(a);
    }

    void lerParticipantes(db::Query& q, std::map<qint64, LinhaSped>& linhas)
    {
        q.openForward();
        for (; !q.eof(); q.fetchNext()) {
            const qint64 codigo = q.field("PARTICIPANTE_SPED_FISCAL").asInt64();
            if (linhas.count(codigo) || !refs_.participantes.count(codigo))
                continue;
            const QString doc = SomenteDigitosSped(texto(q, "CNPJ_CPF"));
            const bool cnpj = doc.size() == 14;
            LinhaSped l(QStringLiteral("0150"));
            l.campo(QString::number(codigo))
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
                .campo(TextoSped(texto(q, "BAIRRO"), 1, 60));
            linhas.emplace(codigo, l);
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
            r[unidadeSped(texto(q, "CADASTRO"))] = {texto(q, "DESCRICAO"), numero(q, "FATOR_CONVERSAO")};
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
            const QString unidade = unidadeSped(texto(q, "UNIDADE"));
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
    std::set<QString> codigosUnidades_;
    QHash<int, QString> legislacoes_;
    QHash<int, QString> observacoes_;
};

} // namespace

namespace {

// What the entries, the inventories and the electronic settlements of the
// period would make wrong.
// Record 0150 of a participant in Brazil needs its municipality's IBGE
// code, and the registration it carries must pass the rule of that
// municipality's state (the party's own state without one).
void VerificarParticipanteSped(const QString& participante, const db::Field& pais, const db::Field& municipio,
                               const QString& cnpjCpf, const QString& inscricao, const QString& estadoParte,
                               QStringList& problemas)
{
    const qint64 codigoPais = pais.asInt64();
    const qint64 codigoMunicipio = municipio.asInt64();
    const bool municipioValido = codigoMunicipio >= 1000000 && codigoMunicipio <= 9999999;
    if ((codigoPais == 0 || codigoPais == 1058) && !municipioValido)
        problemas << participante + QStringLiteral(" sem o código do município do IBGE.");
    const QString estado =
        municipioValido ? UfCodigoIbge(static_cast<int>(codigoMunicipio / 100000)) : estadoParte.trimmed();
    if (InscricaoEstadualInvalidaSped(cnpjCpf, inscricao, estado))
        problemas << participante + QStringLiteral(" com a inscrição estadual %1 inválida para o estado \"%2\".")
                                        .arg(inscricao.trimmed(), estado);
}

void VerificarEntradasSpedFiscal(db::Transaction& tr, const OpcoesSpedFiscal& o, VerificacaoSpedFiscal& v)
{
    QStringList& problemas = v.problemas;
    if (o.listarInventario) {
        // Record H005 requires the inventory's date.
        db::Query q(tr, QStringLiteral("SELECT I.NUMERO, SUM(X.TOTAL) TOTAL, COUNT(X.PRODUTO) ITENS FROM INVENTARIO I "
                                       "LEFT JOIN IT_INVENTARIO X ON X.EMPRESA = I.EMPRESA AND X.NUMERO = I.NUMERO "
                                       "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO GROUP BY I.NUMERO"));
        q.setInt(QStringLiteral("EMPRESA"), o.empresa);
        q.setInt(QStringLiteral("NUMERO"), o.numeroInventario);
        q.open();
        if (o.numeroInventario < 1 || q.isEmpty())
            problemas << QStringLiteral("Inventário Nº %1 não encontrado. Verifique...").arg(o.numeroInventario);
        // Under motives 02 to 05 each H010 is followed by its H020, which
        // needs the product's ICMS situation. An inventory written without
        // H010 lines (no items, or a zero total) needs none.
        else if (o.motivoInventario != 1 && numero(q, "TOTAL") > 0) {
            static const QRegularExpression cst(QStringLiteral("^\\d{3}$"));
            db::Query s(tr, QStringLiteral("SELECT DISTINCT X.PRODUTO, P.DESCRICAO, P.TRIBUTO FROM IT_INVENTARIO X "
                                           "LEFT JOIN PRODUTO P ON P.EMPRESA = X.EMPRESA AND P.CADASTRO = X.PRODUTO "
                                           "WHERE X.EMPRESA = :EMPRESA AND X.NUMERO = :NUMERO AND X.PRODUTO IS NOT NULL "
                                           "ORDER BY X.PRODUTO"));
            s.setInt(QStringLiteral("EMPRESA"), o.empresa);
            s.setInt(QStringLiteral("NUMERO"), o.numeroInventario);
            s.openForward();
            for (; !s.eof(); s.fetchNext())
                if (!cst.match(texto(s, "TRIBUTO").trimmed()).hasMatch())
                    problemas << QStringLiteral("Produto %1 - %2 sem situação tributária do ICMS (registro H020 do inventário).")
                                 .arg(texto(s, "PRODUTO"), texto(s, "DESCRICAO").trimmed());
        }
    }
    // Block K is written without its K200 lines.
    if (o.blocoK && InventarioBlocoK(tr, o) == 0)
        v.avisos << QStringLiteral("Bloco K - O Inventário não foi gerado. Verifique...");

    const FiltroEntradasFiscais todas{o.empresa, o.inicial, o.final_,
                                      modelos_entrada::mercadorias + modelos_entrada::energia + modelos_entrada::transporte +
                                          modelos_entrada::comunicacao};
    LeitorEntradasFiscais e(tr, todas, LeitorEntradasFiscais::Itens);
    std::set<int> semParticipante, conferidos;
    std::set<std::pair<int, QString>> unidadesConferidas;
    db::Query fator(tr, QStringLiteral("SELECT P.UNIDADE, (SELECT U.FATOR_CONVERSAO FROM UNIDADE_MEDIDA U WHERE U.EMPRESA = P.EMPRESA "
                                       "AND U.CADASTRO = :UNIDADE) FATOR_CONVERSAO FROM PRODUTO P "
                                       "WHERE P.EMPRESA = :EMPRESA AND P.CADASTRO = :PRODUTO"));
    db::Query tipoItem(tr, QStringLiteral("SELECT DESCRICAO, TIPO_ITEM_PRODUTO, TIPO_MATERIA_PRIMA FROM PRODUTO "
                                          "WHERE EMPRESA = :EMPRESA AND CADASTRO = :PRODUTO"));
    std::set<int> itensConferidos;
    static const QRegularExpression situacaoIcms(QStringLiteral("^\\d{3}$"));
    while (e.proxima()) {
        const db::Query& h = e.entrada();
        const QString documento = QStringLiteral("Entrada %1 (nota %2)").arg(e.numero()).arg(texto(h, "NOTA"));
        if (situacaoEntrada(h.field(QStringLiteral("SITUACAO_DOCUMENTO_FISCAL"))) >= 2 &&
            situacaoEntrada(h.field(QStringLiteral("SITUACAO_DOCUMENTO_FISCAL"))) <= 5)
            continue;
        if (h.field(QStringLiteral("PARTICIPANTE_SPED_FISCAL")).asInt64() <= 0 &&
            semParticipante.insert(h.field(QStringLiteral("FORNECEDOR")).asInt()).second)
            problemas << QStringLiteral("Fornecedor %1 sem código de participante do SPED.").arg(texto(h, "FORNECEDOR"));
        if (h.field(QStringLiteral("PARTICIPANTE_SPED_FISCAL")).asInt64() > 0 &&
            conferidos.insert(h.field(QStringLiteral("FORNECEDOR")).asInt()).second)
            VerificarParticipanteSped(QStringLiteral("Fornecedor %1 - %2").arg(texto(h, "FORNECEDOR"),
                                                                               texto(h, "NOME_PARTICIPANTE").trimmed()),
                                      h.field(QStringLiteral("PAIS_PARTICIPANTE")),
                                      h.field(QStringLiteral("CIDADE_PARTICIPANTE")), texto(h, "CNPJ_CPF_PARTICIPANTE"),
                                      texto(h, "IE_RG_FORNECEDOR"), texto(h, "ESTADO_FORNECEDOR"), problemas);
        const QString modelo = texto(h, "MODELO_DOCUMENTO_FISCAL").trimmed();
        for (const char* c : {"TOTAL", "VALOR_DESCONTO", "VALOR_DESPESA", "VALOR_PIS", "VALOR_COFINS"})
            if (numero(h, c) < 0)
                problemas << documento + QStringLiteral(": valor negativo em %1.").arg(QString::fromLatin1(c));
        if (!modelos_entrada::mercadorias.contains(modelo)) {
            if (!situacaoIcms.match(texto(h, "TRIBUTO_ICMS").trimmed()).hasMatch())
                problemas << documento + QStringLiteral(" sem situação tributária do ICMS.");
            continue;
        }
        if (texto(h, "INDICADOR_TIPO_PAGAMENTO").trimmed().isEmpty())
            problemas << documento + QStringLiteral(" sem o indicador da forma de pagamento.");
        // Record C100 carries the NF-e's key and the freight kind; the
        // validator refuses either empty.
        if (modelo == QLatin1String("55") && chaveDigitosSped(texto(h, "IDENTIFICACAO_XML")).isEmpty())
            problemas << documento + QStringLiteral(": chave de acesso ausente ou com dígito verificador inválido. Informe-a "
                                                    "na Nota Fiscal de Compra, campo \"Chave de Acesso da NFe\".");
        if (texto(h, "INDICADOR_TIPO_FRETE").trimmed().isEmpty())
            problemas << documento + QStringLiteral(" sem a modalidade do frete. Informe-a na Nota Fiscal de Compra, campo "
                                                    "\"Modalidade do Frete\".");
        e.percorrer(LeitorEntradasFiscais::Itens, [&](const db::Query& i) {
            if (!situacaoIcms.match(texto(i, "TRIBUTO_ICMS").trimmed()).hasMatch())
                problemas << documento + QStringLiteral(", item %1 sem situação tributária do ICMS.").arg(i.field(1).asInt());
            // Record 0200 of the entry's material or product needs its type.
            const int materia = i.field(QStringLiteral("MATERIA_PRIMA")).asInt();
            if (materia > 0 && itensConferidos.insert(materia).second) {
                tipoItem.setInt(QStringLiteral("EMPRESA"), o.empresa);
                tipoItem.setInt(QStringLiteral("PRODUTO"), materia);
                tipoItem.open();
                if (!tipoItem.isEmpty() && tipoItem.field(QStringLiteral("TIPO_ITEM_PRODUTO")).isNull())
                    problemas << SemTipoItemSped(QStringLiteral("Produto %1 - %2")
                                                     .arg(materia)
                                                     .arg(texto(tipoItem, "DESCRICAO").trimmed()),
                                                 texto(tipoItem, "TIPO_MATERIA_PRIMA").trimmed() == QLatin1String("2"));
                tipoItem.close();
            }
            // Record 0220 converts an entry unit other than the product's own.
            const QString unidade = texto(i, "UNIDADE").trimmed();
            if (materia <= 0 || !unidadesConferidas.insert({materia, unidade}).second)
                return;
            fator.setInt(QStringLiteral("EMPRESA"), o.empresa);
            fator.setInt(QStringLiteral("PRODUTO"), materia);
            fator.setString(QStringLiteral("UNIDADE"), unidade);
            fator.open();
            const QString aviso = QStringLiteral("Unidade de medida \"%1\" sem fator de conversão.").arg(unidade);
            if (!fator.isEmpty() && texto(fator, "UNIDADE").trimmed() != unidade && numero(fator, "FATOR_CONVERSAO") <= 0 &&
                !problemas.contains(aviso))
                problemas << aviso;
            fator.close();
        });
    }

    bool semIntermediador = false;
    LerPagamentosEletronicos(tr, o, [&](qint64 metodo, qint64 conta, double) { semIntermediador |= metodo <= 0 && conta <= 0; });
    if (semIntermediador)
        problemas << QStringLiteral("Existem recebimentos por meio de pagamento eletrônico sem intermediador com código de "
                                    "participante do SPED (forma de pagamento ou conta).");
}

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
    // Each company in its own folder: the file's name carries only the period.
    return PastaDaEmpresa(pasta.isEmpty() ? QDir(PastaServidor).filePath(QStringLiteral("SPED_FISCAL")) : pasta,
                          EmpresaAtual);
}

// Where a company parameter of the file is typed: the screen of menu item
// "1.1 - Empresa...", its group and field; the SPED groups and rows of that
// screen show only while the company generates the SPED.
static QString OndeInformarSpedFiscal(const QString& quadro, const QString& campo, bool oculto)
{
    QString t = QStringLiteral(" Informe em 1 - Geral, \"1.1 - Empresa...\" (tela \"Parâmetros do Sistema...\"), quadro "
                               "\"%1\", campo \"%2\".")
                    .arg(quadro, campo);
    if (oculto)
        t += QStringLiteral(" O campo aparece depois de marcar \"01 - Gera SPED Fiscal\" em Utilitários, "
                            "\"Configurações do Sistema...\", aba \"SPED Fiscal\".");
    return t;
}

VerificacaoSpedFiscal VerificarDadosSpedFiscal(const db::Database& banco, const OpcoesSpedFiscal& o)
{
    VerificacaoSpedFiscal v;
    db::Transaction tr(banco, db::snapshotReadOnly());
    auto documento = [](const db::Query& q) {
        return QStringLiteral("Nota %1/%2").arg(texto(q, "SERIE"), texto(q, "NUMERO"));
    };
    db::Query notas(tr, sqlNotasPeriodo(QStringLiteral("N.SERIE, N.NUMERO, N.STATUS, N.SITUACAO_DOCUMENTO_FISCAL, "
                                                       "N.MODELO_DOCUMENTO_FISCAL, N.IDENTIFICACAO_XML, N.TOTAL, "
                                                       "N.TOTAL_PRODUTO, N.VALOR_DESCONTO, N.VALOR_FRETE, N.VALOR_SEGURO, "
                                                       "N.VALOR_DESPESA, N.CLIENTE, C.NOME, C.PARTICIPANTE_SPED_FISCAL, C.ENDERECO, "
                                                       "M.INDICADOR_TIPO_FRETE, P.INDICADOR_TIPO_PAGAMENTO, C.PAIS, "
                                                       "C.CODIGO_CIDADE, C.CNPJ_CPF, C.IE_RG, C.ESTADO"),
                                        QStringLiteral("LEFT JOIN CLIENTE C ON C.EMPRESA = N.EMPRESA AND C.CADASTRO = N.CLIENTE "
                                                       "LEFT JOIN MODALIDADE_FRETE M ON M.CADASTRO = N.MODALIDADE_FRETE "
                                                       "LEFT JOIN INDICADOR_FORMA_PAGAMENTO P ON P.CADASTRO = N.INDICADOR_FORMA_PAGAMENTO"),
                                        QStringLiteral("ORDER BY N.SERIE, N.NUMERO")));
    periodo(notas, o);
    notas.openForward();
    std::set<int> semParticipante, semEndereco, conferidos;
    for (; !notas.eof(); notas.fetchNext()) {
        const QString status = texto(notas, "STATUS");
        const int armazenada = notas.field("SITUACAO_DOCUMENTO_FISCAL").asInt();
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
        // Record C100 of a regular invoice requires both kinds, which come
        // from the invoice's payment indicator and freight modality.
        if (texto(notas, "INDICADOR_TIPO_PAGAMENTO").trimmed().isEmpty())
            v.problemas << documento(notas) + QStringLiteral(" sem o indicador da forma de pagamento.");
        if (texto(notas, "INDICADOR_TIPO_FRETE").trimmed().isEmpty())
            v.problemas << documento(notas) + QStringLiteral(" sem a modalidade do frete.");
        if (notas.field("PARTICIPANTE_SPED_FISCAL").asInt64() <= 0 && semParticipante.insert(notas.field("CLIENTE").asInt()).second)
            v.problemas << QStringLiteral("Cliente %1 - %2 sem código de participante do SPED.")
                               .arg(texto(notas, "CLIENTE"), texto(notas, "NOME").trimmed());
        // Record 0150 requires the participant's address.
        if (TextoSped(texto(notas, "ENDERECO"), 1, 60).isEmpty() && semEndereco.insert(notas.field("CLIENTE").asInt()).second)
            v.problemas << QStringLiteral("Cliente %1 - %2 sem endereço.").arg(texto(notas, "CLIENTE"), texto(notas, "NOME").trimmed());
        if (notas.field("PARTICIPANTE_SPED_FISCAL").asInt64() > 0 && conferidos.insert(notas.field("CLIENTE").asInt()).second)
            VerificarParticipanteSped(QStringLiteral("Cliente %1 - %2").arg(texto(notas, "CLIENTE"), texto(notas, "NOME").trimmed()),
                                      notas.field("PAIS"), notas.field("CODIGO_CIDADE"), texto(notas, "CNPJ_CPF"),
                                      texto(notas, "IE_RG"), texto(notas, "ESTADO"), v.problemas);
    }
    v.clientesSemParticipante = static_cast<int>(semParticipante.size());

    db::Query itens(tr, sqlNotasPeriodo(QStringLiteral("N.SERIE, N.NUMERO, N.MODELO_DOCUMENTO_FISCAL, I.SEQ, I.PRODUTO, "
                                                       "I.UNIDADE, I.QUANTIDADE, I.TOTAL, I.BASE_ICMS, I.VALOR_ICMS, I.TRIBUTO, "
                                                       "I.VALOR_IPI, I.VALOR_DESCONTO_RATEADO, P.UNIDADE UNIDADE_PRODUTO, "
                                                       "P.TIPO_ITEM_PRODUTO, P.TIPO_MATERIA_PRIMA, P.CLASSIFICACAO_FISCAL, P.DESCRICAO, "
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
                v.problemas << SemTipoItemSped(descricao, texto(itens, "TIPO_MATERIA_PRIMA").trimmed() == QLatin1String("2"));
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
    VerificarEntradasSpedFiscal(tr, o, v);
    db::Query p(tr, QStringLiteral("SELECT * FROM PARSIS WHERE EMPRESA = :EMPRESA"));
    p.setInt("EMPRESA", o.empresa);
    p.open();
    // The company's fields the layout requires in records 0000, 0005 and 0100,
    // each with the field of "1.1 - Empresa..." that holds it.
    const QString empresa = QStringLiteral("Informações da Empresa");
    const QString contabilista = QStringLiteral("Informações do Contabilista");
    const struct {
        const char* coluna;
        const char* rotulo;
        const QString& quadro;
        const char* campo;
        bool soComSped; // the field is shown while the company generates the SPED
    } obrigatorios[] = {
        {"INSTITUICAO", "Razão social da empresa", empresa, "Razão Social da Empresa", false},
        {"CNPJ", "CNPJ da empresa", empresa, "CNPJ / CPF", false},
        {"ESTADO", "Estado da empresa", empresa, "Código Cidade", false},
        {"IE", "Inscrição estadual da empresa", empresa, "Inscrição Estadual", false},
        {"CODIGO_CIDADE", "Código da cidade da empresa", empresa, "Código Cidade", false},
        {"CEP", "CEP da empresa", empresa, "Cep", false},
        {"ENDERECO", "Endereço da empresa", empresa, "Endereço", false},
        {"BAIRRO", "Bairro da empresa", empresa, "Bairro", false},
        {"PERFIL_EFD", "Perfil da EFD", empresa, "Perfil EFD", true},
        {"INDICADOR_TIPO_ATIVIDADE_EFD", "Tipo de atividade da EFD", empresa, "Indicador de Tipo de Atividade EFD", true},
        {"NOME_CONTABILISTA", "Nome do contabilista", contabilista, "Nome do Contabilista", true},
        {"CPF_CONTABILISTA", "CPF do contabilista", contabilista, "CPF Contabilista", true},
        {"CRC_CONTABILISTA", "CRC do contabilista", contabilista, "CRC Contabilista", true},
        {"EMAIL_CONTABILIDADE", "E-mail da contabilidade", contabilista, "E-Mail", true},
        {"CIDADE_CONTABILIDADE", "Cidade da contabilidade", contabilista, "Cidade", true}};
    const bool geraSped = !p.isEmpty() && texto(p, "GERA_SPED_FISCAL").trimmed() == QLatin1String("2");
    for (const auto& c : obrigatorios)
        if (p.isEmpty() || texto(p, c.coluna).trimmed().isEmpty() || texto(p, c.coluna).trimmed() == QLatin1String("0"))
            v.problemas << QString::fromUtf8(c.rotulo) + QStringLiteral(" não informado nos parâmetros da empresa.") +
                               OndeInformarSpedFiscal(c.quadro, QString::fromUtf8(c.campo), c.soComSped && !geraSped);
    if (texto(p, "INDICADOR_TIPO_ATIVIDADE_EFD").trimmed().startsWith(QLatin1Char('0')) &&
        texto(p, "TIPO_ESTABELECIMENTO_INDUSTRIA").trimmed().isEmpty())
        v.problemas << QStringLiteral("Empresa industrial sem a classificação do estabelecimento industrial (registro 0002). "
                                      "Informe em Utilitários, \"Configurações do Sistema...\", aba \"SPED Fiscal\", aba "
                                      "\"Fiscal\", campo \"Classificação do Estabelecimento Industrial\".") +
                           (geraSped ? QString()
                                     : QStringLiteral(" A aba \"Fiscal\" aparece depois de marcar \"01 - Gera SPED Fiscal\"."));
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

QString MensagemConclusaoSpedFiscal(const ResultadoSpedFiscal& r)
{
    QString m = QStringLiteral("Geração do SPED FISCAL Concluída. Verifique...\r\rDiretório ==>  ") +
                QDir::toNativeSeparators(r.arquivo);
    if (!r.apuracaoIcms)
        m += QStringLiteral("\r\rATENÇÃO: o bloco E deste arquivo não traz a apuração do ICMS (registros E100 e E110), "
                            "que o sistema não calcula. O validador do SPED Fiscal recusa o arquivo sem ela: complete a "
                            "apuração do ICMS do período no programa validador antes de transmitir o arquivo.");
    return m;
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
