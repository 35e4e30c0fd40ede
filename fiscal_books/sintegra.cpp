#include "fiscal_books/sintegra.h"

#include "fiscal_books/arquivo_fiscal.h"
#include "fiscal_books/colunas_fiscais.h"
#include "fiscal_books/funcoes_sped.h"
#include "fiscal_books/leitor_entradas.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/ini_file.h"
#include "platform/os/numbers.h"
#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/inicializacao.h"

#include <QDir>
#include <QFile>

#include <map>
#include <set>
#include <vector>

namespace sintegra_arquivo {

constexpr int kLargura = 126;

// Own invoices reported: issued, cancelled, denied and voided ones; those
// still waiting for authorisation are not documents yet.
const QStringList kStatusNotas{QStringLiteral("Faturada"),      QStringLiteral("NFE Autorizada"),
                               QStringLiteral("Cancelada"),     QStringLiteral("NFE Cancelada"),
                               QStringLiteral("NFE Denegada"),  QStringLiteral("NFE Inutilizada")};
// Transport bills reported; the pending ones and the voiding placeholders are not.
const QStringList kStatusCte{QStringLiteral("CTE Autorizada"), QStringLiteral("CTE Cancelada"),
                             QStringLiteral("CTE Denegada"), QStringLiteral("CTE Inutilizada")};

QString texto(const db::Query& q, const char* campo)
{
    return q.field(QString::fromLatin1(campo)).asString();
}

QString data(const QDate& d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

QString dataCampo(const db::Field& f)
{
    return f.isNull() ? QStringLiteral("00000000") : data(f.asDateTime().date());
}

QString dataCampo(const db::Query& q, const char* campo)
{
    return dataCampo(q.field(QString::fromLatin1(campo)));
}

// The IE of a party: its digits, or "ISENTO" when it has none.
QString inscricao(const QString& ie)
{
    const QString d = SomenteDigitosSped(ie);
    return d.isEmpty() ? QStringLiteral("ISENTO") : d;
}

QString cfop(const QString& natureza)
{
    return SomenteDigitosSped(natureza).left(4);
}

// "N" normal, "S" cancelled, "2" denied, "4" voided.
QString situacaoNota(const QString& status)
{
    if (status == QLatin1String("Cancelada") || status == QLatin1String("NFE Cancelada"))
        return QStringLiteral("S");
    if (status == QLatin1String("NFE Denegada"))
        return QStringLiteral("2");
    if (status == QLatin1String("NFE Inutilizada"))
        return QStringLiteral("4");
    return QStringLiteral("N");
}

QString situacaoEntrada(const db::Field& f)
{
    const int s = f.asInt();
    if (s == 2 || s == 3)
        return QStringLiteral("S");
    if (s == 4)
        return QStringLiteral("2");
    if (s == 5)
        return QStringLiteral("4");
    return QStringLiteral("N");
}

QString situacaoCte(const QString& status)
{
    if (status == QLatin1String("CTE Cancelada"))
        return QStringLiteral("S");
    if (status == QLatin1String("CTE Denegada"))
        return QStringLiteral("2");
    if (status == QLatin1String("CTE Inutilizada"))
        return QStringLiteral("4");
    return QStringLiteral("N");
}

struct Item {
    int seq = 0;
    QString produto, cst, cfop;
    double aliquota = 0, quantidade = 0, total = 0, base = 0, icms = 0, ipi = 0;
    double valorDocumento = 0; // what the item adds to the document's total
    double descontoIcms = 0;
};

struct Documento {
    QString descricao; // names the document in a refusal
    QString participante, inscricao; // its name and registration as stored, for a refusal
    QString cnpj, ie, uf, modelo, serie, numero, cfop, emitente, situacao, data;
    double total = 0, produtos = 0, base = 0, icms = 0, aliquota = 0, descontoIcms = 0, ipi = 0;
    double frete = 0, seguro = 0, despesa = 0;
    std::vector<Item> itens;
};

// Amounts of one record 50: a document's CFOP and rate.
struct Valores50 {
    double total = 0, produtos = 0, base = 0, icms = 0, descontoIcms = 0;
};

struct Linhas {
    std::vector<LinhaFixa> r50, r51, r54;
};

class GeradorSintegra {
public:
    GeradorSintegra(const db::Database& banco, const OpcoesSintegra& o, const ProgressoSintegra& p)
        : tr_(banco, db::snapshotReadOnly())
        , o_(o)
        , progresso_(p)
    {
    }

    ResultadoSintegra gerar(const QString& arquivo)
    {
        lerEmpresa();
        ArquivoFiscal final_(arquivo);
        registro10(final_);
        registro11(final_);
        if (o_.somenteCte) {
            registros70(final_);
        } else {
            ArquivoFiscal r51(arquivo + QStringLiteral(".51"));
            ArquivoFiscal r54(arquivo + QStringLiteral(".54"));
            notas(final_, r51, r54);
            entradas(final_, r51, r54);
            anexar(final_, r51);
            anexar(final_, r54);
            registros70(final_);
            registros74(final_);
            registros75(final_);
        }
        if (!problemas_.isEmpty())
            throw DadosInvalidosSintegra(problemas_);
        registro90(final_);
        avancar(QStringLiteral("Gravando o arquivo"));
        final_.concluir();
        return {arquivo, final_.totalLinhas(), final_.contadores()};
    }

private:
    void avancar(const QString& etapa)
    {
        if (progresso_ && !progresso_(etapa))
            throw CancelamentoSintegra();
    }

    void periodo(db::Query& q)
    {
        q.setInt(QStringLiteral("EMPRESA"), o_.empresa);
        q.setDateTime(QStringLiteral("INICIAL"), QDateTime(o_.inicial, QTime(0, 0)));
        q.setDateTime(QStringLiteral("FINAL"), QDateTime(o_.final_.addDays(1), QTime(0, 0)));
    }

    static void anexar(ArquivoFiscal& destino, ArquivoFiscal& spool)
    {
        QFile f(spool.fecharTemporario());
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(("Erro ao ler o arquivo temporário: " + f.errorString()).toStdString());
        while (!f.atEnd())
            destino.escreverBytes(f.read(64 * 1024));
        destino.somarContadores(spool);
    }

    void lerEmpresa()
    {
        db::Query p(tr_, QStringLiteral("SELECT CNPJ, IE, INSTITUICAO, CIDADE, ESTADO, FAX, ENDERECO, NUMERO, BAIRRO, CEP, "
                                        "RESPONSAVEL, FONE, UTILIZA_NFE FROM PARSIS WHERE EMPRESA = :EMPRESA"));
        p.setInt(QStringLiteral("EMPRESA"), o_.empresa);
        p.open();
        if (p.isEmpty())
            throw std::runtime_error("Parâmetros da empresa não cadastrados. Verifique...");
        cnpj_ = SomenteDigitosSped(texto(p, "CNPJ"));
        ie_ = SomenteDigitosSped(texto(p, "IE"));
        instituicao_ = texto(p, "INSTITUICAO");
        cidade_ = texto(p, "CIDADE");
        estado_ = texto(p, "ESTADO").trimmed();
        fax_ = SomenteDigitosSped(texto(p, "FAX")).right(10);
        endereco_ = texto(p, "ENDERECO");
        numeroEndereco_ = SomenteDigitosSped(texto(p, "NUMERO")).left(5);
        bairro_ = texto(p, "BAIRRO");
        cep_ = SomenteDigitosSped(texto(p, "CEP"));
        responsavel_ = texto(p, "RESPONSAVEL");
        fone_ = SomenteDigitosSped(texto(p, "FONE")).right(12);
        modeloNotas_ = texto(p, "UTILIZA_NFE").trimmed() == QLatin1String("2") ? QStringLiteral("55") : QStringLiteral("01");
    }

    // A line of the company's records; a value that does not fit stops the run.
    void gravarEmpresa(ArquivoFiscal& a, const std::function<void(LinhaFixa&)>& montar, const QString& registro)
    {
        LinhaFixa l(registro);
        try {
            montar(l);
        } catch (const CampoFixoExcedido& e) {
            problemas_ << QStringLiteral("Empresa: ") + QString::fromUtf8(e.what());
            return;
        }
        l.gravar(a, kLargura);
    }

    void registro10(ArquivoFiscal& a)
    {
        gravarEmpresa(a, [&](LinhaFixa& l) {
            l.digitos(cnpj_, 14, "CNPJ").codigo(ie_, 14, "IE").texto(instituicao_, 35).texto(cidade_, 30);
            l.codigo(estado_, 2, "UF").digitos(fax_, 10, "Fax").fixo(data(o_.inicial)).fixo(data(o_.final_));
            l.fixo(QStringLiteral("331"));
        }, QStringLiteral("10"));
    }

    void registro11(ArquivoFiscal& a)
    {
        gravarEmpresa(a, [&](LinhaFixa& l) {
            l.texto(endereco_, 34).digitos(numeroEndereco_, 5, "Número").brancos(22).texto(bairro_, 15);
            l.digitos(cep_, 8, "CEP").texto(responsavel_, 28).digitos(fone_, 12, "Fone");
        }, QStringLiteral("11"));
    }

    // --- documents: records 50, 51 and 54 -------------------------------

    void notas(ArquivoFiscal& a, ArquivoFiscal& r51, ArquivoFiscal& r54)
    {
        QStringList marcadores;
        for (int i = 0; i < kStatusNotas.size(); ++i)
            marcadores << QStringLiteral(":S%1").arg(i);
        db::Query q(tr_, QStringLiteral(
                             "SELECT N.SERIE, N.NUMERO, N.STATUS, N.EMISSAO, N.CNPJ_CPF_CLIENTE, N.IE_RG_CLIENTE, N.NOME_CLIENTE, "
                             "N.ESTADO_CLIENTE, N.NATUREZA_OPERACAO NATUREZA_NOTA, N.TOTAL TOTAL_NOTA, N.TOTAL_PRODUTO, "
                             "N.BASE_ICMS BASE_NOTA, N.VALOR_ICMS ICMS_NOTA, N.ALIQUOTA_ICMS ALIQUOTA_NOTA, "
                             "N.DESCONTO_ICMS DESCONTO_ICMS_NOTA, N.VALOR_IPI IPI_NOTA, N.VALOR_FRETE, N.VALOR_SEGURO, "
                             "N.VALOR_DESPESA, I.SEQ, I.PRODUTO, I.TRIBUTO, I.NATUREZA_OPERACAO, I.ALIQUOTA_ICMS, "
                             "I.QUANTIDADE, I.TOTAL, I.BASE_ICMS, I.VALOR_ICMS, I.VALOR_IPI, "
                             "I.VALOR_SUBSTITUICAO_TRIBUTARIA, I.VALOR_FRETE_RATEADO, I.VALOR_SEGURO_RATEADO, "
                             "I.VALOR_DESPESA_RATEADO, I.VALOR_DESCONTO_RATEADO, I.DESCONTO_ICMS "
                             "FROM NOTA N LEFT JOIN IT_NOTA I ON I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE "
                             "AND I.NUMERO = N.NUMERO WHERE N.EMPRESA = :EMPRESA AND N.EMISSAO >= :INICIAL "
                             "AND N.EMISSAO < :FINAL AND N.STATUS IN (%1) ORDER BY N.SERIE, N.NUMERO, I.SEQ")
                             .arg(marcadores.join(QStringLiteral(", "))));
        periodo(q);
        for (int i = 0; i < kStatusNotas.size(); ++i)
            q.setString(QStringLiteral("S%1").arg(i), kStatusNotas[i]);
        q.openForward();
        ColunasFiscais c(q);
        int lidas = 0;
        while (!q.eof()) {
            if (++lidas % 1000 == 0)
                avancar(QStringLiteral("Notas fiscais: %1").arg(lidas));
            Documento d;
            const int serie = c("SERIE").asInt();
            const int numeroNota = c("NUMERO").asInt();
            d.descricao = QStringLiteral("Nota fiscal %1/%2").arg(serie).arg(numeroNota);
            d.cnpj = SomenteDigitosSped(c.texto("CNPJ_CPF_CLIENTE"));
            d.ie = inscricao(c.texto("IE_RG_CLIENTE"));
            d.inscricao = c.texto("IE_RG_CLIENTE");
            d.participante = c.texto("NOME_CLIENTE").trimmed();
            d.uf = c.texto("ESTADO_CLIENTE").trimmed();
            d.modelo = modeloNotas_;
            d.serie = QString::number(serie);
            d.numero = QString::number(numeroNota);
            d.cfop = cfop(c.texto("NATUREZA_NOTA"));
            d.emitente = QStringLiteral("P");
            d.situacao = situacaoNota(c.texto("STATUS"));
            d.data = dataCampo(c("EMISSAO"));
            d.total = c.numero("TOTAL_NOTA");
            d.produtos = c.numero("TOTAL_PRODUTO");
            d.base = c.numero("BASE_NOTA");
            d.icms = c.numero("ICMS_NOTA");
            d.aliquota = c.numero("ALIQUOTA_NOTA");
            d.descontoIcms = c.numero("DESCONTO_ICMS_NOTA");
            d.ipi = c.numero("IPI_NOTA");
            d.frete = c.numero("VALOR_FRETE");
            d.seguro = c.numero("VALOR_SEGURO");
            d.despesa = c.numero("VALOR_DESPESA");
            for (; !q.eof() && c("SERIE").asInt() == serie &&
                   c("NUMERO").asInt() == numeroNota;
                 q.fetchNext()) {
                if (c("SEQ").isNull())
                    continue;
                Item it;
                it.seq = c("SEQ").asInt();
                it.produto = c.texto("PRODUTO").trimmed();
                it.cst = SomenteDigitosSped(c.texto("TRIBUTO")).left(3);
                it.cfop = cfop(c.texto("NATUREZA_OPERACAO"));
                if (it.cfop.isEmpty())
                    it.cfop = d.cfop; // an item without its own nature takes the invoice's
                it.aliquota = c.numero("ALIQUOTA_ICMS");
                it.quantidade = c.numero("QUANTIDADE");
                it.total = c.numero("TOTAL");
                it.base = c.numero("BASE_ICMS");
                it.icms = c.numero("VALOR_ICMS");
                it.ipi = c.numero("VALOR_IPI");
                it.descontoIcms = c.numero("DESCONTO_ICMS");
                it.valorDocumento = it.total + c.numero("VALOR_SUBSTITUICAO_TRIBUTARIA") + it.ipi +
                                    c.numero("VALOR_FRETE_RATEADO") + c.numero("VALOR_SEGURO_RATEADO") +
                                    c.numero("VALOR_DESPESA_RATEADO") - c.numero("VALOR_DESCONTO_RATEADO") -
                                    it.descontoIcms;
                d.itens.push_back(it);
            }
            documento(d, a, r51, r54);
        }
    }

    void entradas(ArquivoFiscal& a, ArquivoFiscal& r51, ArquivoFiscal& r54)
    {
        LeitorEntradasFiscais e(tr_, {o_.empresa, o_.inicial, o_.final_, modelos_entrada::mercadorias},
                                LeitorEntradasFiscais::Itens);
        int lidas = 0;
        while (e.proxima()) {
            if (++lidas % 1000 == 0)
                avancar(QStringLiteral("Entradas: %1").arg(lidas));
            const db::Query& h = e.entrada();
            Documento d;
            d.descricao = QStringLiteral("Entrada %1 (nota %2)").arg(e.numero()).arg(texto(h, "NOTA").trimmed());
            d.cnpj = SomenteDigitosSped(texto(h, "CNPJ_CPF_FORNECEDOR"));
            d.ie = inscricao(texto(h, "IE_RG_FORNECEDOR"));
            d.inscricao = texto(h, "IE_RG_FORNECEDOR");
            d.participante = texto(h, "NOME_PARTICIPANTE").trimmed();
            d.uf = texto(h, "ESTADO_FORNECEDOR").trimmed();
            d.modelo = texto(h, "MODELO_DOCUMENTO_FISCAL").trimmed();
            d.serie = texto(h, "SERIE").trimmed();
            QString numeroNota = SomenteDigitosSped(texto(h, "NOTA"));
            while (numeroNota.size() > 1 && numeroNota.startsWith(QLatin1Char('0')))
                numeroNota.remove(0, 1);
            d.numero = numeroNota;
            d.cfop = cfop(texto(h, "NATUREZA"));
            d.emitente = QStringLiteral("T");
            d.situacao = situacaoEntrada(h.field(QStringLiteral("SITUACAO_DOCUMENTO_FISCAL")));
            d.data = dataCampo(h, "RECEBIMENTO");
            d.total = h.field("TOTAL").asDouble();
            d.produtos = h.field("TOTAL_PRODUTO").asDouble();
            d.base = h.field("BASE_ICMS").asDouble();
            d.icms = h.field("VALOR_ICMS").asDouble();
            d.aliquota = h.field("ALIQUOTA_ICMS").asDouble();
            d.ipi = h.field("VALOR_IPI").asDouble();
            d.frete = h.field("VALOR_FRETE").asDouble();
            d.despesa = h.field("VALOR_DESPESA").asDouble();
            const int numeroEntrada = e.numero();
            e.percorrer(LeitorEntradasFiscais::Itens, [&](const db::Query& q) {
                Item it;
                it.seq = q.field(1).asInt();
                const db::Field mp = q.field(QStringLiteral("MATERIA_PRIMA"));
                if (!mp.isNull() && mp.asInt() > 0) {
                    it.produto = QString::number(mp.asInt());
                } else {
                    // A typed item: a code of its own, described by the item.
                    it.produto = QStringLiteral("DESP%1-%2").arg(numeroEntrada).arg(it.seq);
                    itensSemCadastro_[it.produto] = {texto(q, "DESCRICAO"), texto(q, "UNIDADE")};
                }
                it.cst = SomenteDigitosSped(texto(q, "TRIBUTO_ICMS")).left(3);
                it.cfop = cfop(texto(q, "NATUREZA_OPERACAO"));
                if (it.cfop.isEmpty())
                    it.cfop = d.cfop;
                it.aliquota = q.field("ICMS").asDouble();
                it.quantidade = q.field("QUANTIDADE").asDouble();
                it.total = q.field("TOTAL").asDouble();
                if (it.aliquota > 0) {
                    it.base = q.field("BASE_ICMS").asDouble();
                    it.icms = q.field("VALOR_ICMS").asDouble();
                }
                it.ipi = q.field("VALOR_IPI").asDouble();
                it.valorDocumento = it.total + q.field("VALOR_SUBSTITUICAO").asDouble() + it.ipi + q.field("VALOR_FRETE_RATEADO").asDouble() +
                                    q.field("VALOR_DESPESA_RATEADO").asDouble() - q.field("VALOR_DESCONTO_RATEADO").asDouble();
                d.itens.push_back(it);
            });
            documento(d, a, r51, r54);
        }
    }

    // The exempt and "other" amounts of a record 50.
    static void amounts50(LinhaFixa& l, const Valores50& v, bool zerar)
    {
        if (zerar) {
            l.valor(0, 2, 13, "Valor Total").valor(0, 2, 13, "Base ICMS").valor(0, 2, 13, "Valor ICMS");
            l.valor(0, 2, 13, "Isenta").valor(0, 2, 13, "Outras");
            return;
        }
        l.valor(v.total, 2, 13, "Valor Total");
        if (v.descontoIcms > 0) {
            l.valor(0, 2, 13, "Base ICMS").valor(0, 2, 13, "Valor ICMS").valor(v.produtos, 2, 13, "Isenta");
            l.valor(0, 2, 13, "Outras");
            return;
        }
        l.valor(v.base, 2, 13, "Base ICMS").valor(v.icms, 2, 13, "Valor ICMS");
        if (v.icms > 0) {
            l.valor(os::roundMoney(v.base) < os::roundMoney(v.produtos) ? v.produtos - v.base : 0, 2, 13, "Isenta").valor(0, 2, 13, "Outras");
        } else {
            l.valor(0, 2, 13, "Isenta").valor(v.total, 2, 13, "Outras");
        }
    }

    void documento(const Documento& d, ArquivoFiscal& a, ArquivoFiscal& r51, ArquivoFiscal& r54)
    {
        // The registration goes into records 50 and 54 as stored: one its
        // state refuses would be refused with the file.
        if (InscricaoEstadualInvalidaSped(d.cnpj, d.inscricao, d.uf)) {
            problemas_ << d.descricao + QStringLiteral(": inscrição estadual %1 de %2 inválida para o estado \"%3\".")
                                            .arg(d.inscricao.trimmed(), d.participante, d.uf);
            return;
        }
        Linhas linhas;
        try {
            montar(d, linhas);
        } catch (const CampoFixoExcedido& e) {
            problemas_ << d.descricao + QStringLiteral(": ") + QString::fromUtf8(e.what());
            return;
        }
        for (const LinhaFixa& l : linhas.r50)
            l.gravar(a, kLargura);
        for (const LinhaFixa& l : linhas.r51)
            l.gravar(r51, kLargura);
        for (const LinhaFixa& l : linhas.r54)
            l.gravar(r54, kLargura);
        // Record 75 describes the products of the records 54 written.
        if (!linhas.r54.empty())
            for (const Item& it : d.itens)
                produtos_.insert(it.produto);
    }

    void montar(const Documento& d, Linhas& linhas)
    {
        // Denied and voided numbers carry no amounts and no items.
        const bool semValores = d.situacao == QLatin1String("2") || d.situacao == QLatin1String("4");
        // One record 50 per CFOP and rate, one record 51 per CFOP; a document of
        // one CFOP and rate (or none) takes its header's amounts.
        std::map<std::pair<QString, qint64>, Valores50> grupos;
        std::map<QString, std::pair<double, double>> porCfop; // total, IPI
        if (!semValores)
            for (const Item& it : d.itens) {
                Valores50& g = grupos[{it.cfop, qRound64(os::roundMoney(it.aliquota) * 100)}];
                g.total += it.valorDocumento;
                g.produtos += it.total;
                g.base += it.base;
                g.icms += it.icms;
                g.descontoIcms += it.descontoIcms;
                auto& c = porCfop[it.cfop];
                c.first += it.valorDocumento;
                c.second += it.ipi;
            }
        if (grupos.size() <= 1) {
            const QString cfopDoc = grupos.empty() ? d.cfop : grupos.begin()->first.first;
            const qint64 aliquota = grupos.empty() ? qRound64(os::roundMoney(d.aliquota) * 100) : grupos.begin()->first.second;
            grupos.clear();
            grupos[{cfopDoc, aliquota}] = {d.total, d.produtos, d.base, d.icms, d.descontoIcms};
            porCfop.clear();
            porCfop[cfopDoc] = {d.total, d.ipi};
        }
        for (const auto& [chave, v] : grupos) {
            LinhaFixa l(QStringLiteral("50"));
            l.digitos(d.cnpj, 14, "CNPJ/CPF").codigo(d.ie, 14, "IE").fixo(d.data).codigo(d.uf, 2, "UF");
            l.digitos(d.modelo, 2, "Modelo").codigo(d.serie, 3, "Série").digitos(d.numero, 6, "Número");
            l.digitos(chave.first, 4, "CFOP").fixo(d.emitente);
            amounts50(l, v, semValores);
            l.numero(chave.second, 4, "Alíquota").fixo(d.situacao);
            linhas.r50.push_back(l);
        }
        for (const auto& [codigo, v] : porCfop) {
            LinhaFixa l(QStringLiteral("51"));
            l.digitos(d.cnpj, 14, "CNPJ/CPF").codigo(d.ie, 14, "IE").fixo(d.data).codigo(d.uf, 2, "UF");
            l.codigo(d.serie, 3, "Série").digitos(d.numero, 6, "Número").digitos(codigo, 4, "CFOP");
            const double total = semValores ? 0 : v.first;
            const double ipi = semValores ? 0 : v.second;
            l.valor(total, 2, 13, "Valor Total").valor(ipi, 2, 13, "Valor IPI").valor(0, 2, 13, "Isenta IPI");
            l.valor(ipi > 0 ? 0 : total, 2, 13, "Outras IPI").brancos(20).fixo(d.situacao);
            linhas.r51.push_back(l);
        }
        if (semValores || d.itens.empty())
            return;
        auto inicio54 = [&](LinhaFixa& l, const QString& cfopItem) {
            l.digitos(d.cnpj, 14, "CNPJ/CPF").digitos(d.modelo, 2, "Modelo").codigo(d.serie, 3, "Série");
            l.digitos(d.numero, 6, "Número").digitos(cfopItem, 4, "CFOP");
        };
        for (const Item& it : d.itens) {
            if (it.seq > 990)
                throw CampoFixoExcedido(QStringLiteral("Número do item"), QString::number(it.seq), 3);
            LinhaFixa l(QStringLiteral("54"));
            inicio54(l, it.cfop);
            l.texto(it.cst, 3).numero(it.seq, 3, "Número do item").codigo(it.produto, 14, "Código do produto");
            l.valor(it.quantidade, 3, 11, "Quantidade").valor(it.total, 2, 12, "Valor do produto");
            l.valor(0, 2, 12, "Desconto/Despesa").valor(it.base, 2, 12, "Base ICMS").valor(0, 2, 12, "Base ICMS ST");
            l.valor(it.ipi, 2, 12, "Valor IPI").valor(it.aliquota, 2, 4, "Alíquota");
            linhas.r54.push_back(l);
        }
        // Freight, insurance and other expenses of the document as the layout's items 991, 992 and 999.
        const QString cfopDoc = d.itens.front().cfop;
        for (const auto& [item, valor] : {std::pair{991, d.frete}, std::pair{992, d.seguro}, std::pair{999, d.despesa}}) {
            if (os::roundMoney(valor) <= 0)
                continue;
            LinhaFixa l(QStringLiteral("54"));
            inicio54(l, cfopDoc);
            l.brancos(3).numero(item, 3, "Número do item").brancos(14).valor(0, 3, 11, "Quantidade");
            l.valor(0, 2, 12, "Valor do produto").valor(valor, 2, 12, "Desconto/Despesa").valor(0, 2, 12, "Base ICMS");
            l.valor(0, 2, 12, "Base ICMS ST").valor(0, 2, 12, "Valor IPI").valor(0, 2, 4, "Alíquota");
            linhas.r54.push_back(l);
        }
    }

    // --- transport bills, inventory, products, totals ----------------------

    void registros70(ArquivoFiscal& a)
    {
        avancar(QStringLiteral("Conhecimentos de transporte"));
        db::Query q(tr_, QStringLiteral("SELECT EMISSAO, SERIE, NUMERO, NATUREZA_OPERACAO, TOTAL, BASE_ICMS, VALOR_ICMS, "
                                        "CNPJ_CPF_REMETENTE, IE_RG_REMETENTE, ESTADO_REMETENTE, STATUS "
                                        "FROM CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :EMPRESA AND EMISSAO >= :INICIAL "
                                        "AND EMISSAO < :FINAL AND STATUS IN (:S0, :S1, :S2, :S3) ORDER BY SERIE, NUMERO"));
        periodo(q);
        for (int i = 0; i < kStatusCte.size(); ++i)
            q.setString(QStringLiteral("S%1").arg(i), kStatusCte[i]);
        q.openForward();
        for (; !q.eof(); q.fetchNext()) {
            const QString situacao = situacaoCte(texto(q, "STATUS"));
            LinhaFixa l(QStringLiteral("70"));
            try {
                l.digitos(SomenteDigitosSped(texto(q, "CNPJ_CPF_REMETENTE")), 14, "CNPJ/CPF");
                l.codigo(inscricao(texto(q, "IE_RG_REMETENTE")), 14, "IE").fixo(dataCampo(q, "EMISSAO"));
                l.codigo(texto(q, "ESTADO_REMETENTE").trimmed(), 2, "UF").fixo(QStringLiteral("57"));
                l.codigo(texto(q, "SERIE").trimmed(), 1, "Série").brancos(2).digitos(texto(q, "NUMERO"), 6, "Número");
                l.digitos(cfop(texto(q, "NATUREZA_OPERACAO")), 4, "CFOP").valor(q.field("TOTAL").asDouble(), 2, 13, "Valor Total");
                l.valor(q.field("BASE_ICMS").asDouble(), 2, 14, "Base ICMS").valor(q.field("VALOR_ICMS").asDouble(), 2, 14, "Valor ICMS");
                l.valor(0, 2, 14, "Isenta").valor(0, 2, 14, "Outras").fixo(QStringLiteral("0")).fixo(situacao);
            } catch (const CampoFixoExcedido& e) {
                problemas_ << QStringLiteral("CT-e %1/%2: ").arg(texto(q, "SERIE").trimmed(), texto(q, "NUMERO")) +
                                  QString::fromUtf8(e.what());
                continue;
            }
            l.gravar(a, kLargura);
        }
    }

    void registros74(ArquivoFiscal& a)
    {
        if (o_.numeroInventario <= 0)
            return;
        avancar(QStringLiteral("Inventário"));
        db::Query q(tr_, QStringLiteral("SELECT I.DATA_FINAL, X.PRODUTO, X.QUANTIDADE, X.TOTAL FROM INVENTARIO I "
                                        "JOIN IT_INVENTARIO X ON X.EMPRESA = I.EMPRESA AND X.NUMERO = I.NUMERO "
                                        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY X.PRODUTO"));
        q.setInt(QStringLiteral("EMPRESA"), o_.empresa);
        q.setInt(QStringLiteral("NUMERO"), o_.numeroInventario);
        q.openForward();
        for (; !q.eof(); q.fetchNext()) {
            const QString produto = texto(q, "PRODUTO").trimmed();
            LinhaFixa l(QStringLiteral("74"));
            try {
                l.fixo(dataCampo(q, "DATA_FINAL")).codigo(produto, 14, "Código do produto");
                l.valor(q.field("QUANTIDADE").asDouble(), 3, 13, "Quantidade").valor(q.field("TOTAL").asDouble(), 2, 13, "Valor");
                l.fixo(QStringLiteral("1")).digitos(QString(), 14, "CNPJ").brancos(14).brancos(2).brancos(45);
            } catch (const CampoFixoExcedido& e) {
                problemas_ << QStringLiteral("Inventário %1: ").arg(o_.numeroInventario) + QString::fromUtf8(e.what());
                continue;
            }
            l.gravar(a, kLargura);
            produtos_.insert(produto);
        }
    }

    void registros75(ArquivoFiscal& a)
    {
        avancar(QStringLiteral("Produtos"));
        db::Query q(tr_, QStringLiteral("SELECT CADASTRO, DESCRICAO, UNIDADE, CLASSIFICACAO_FISCAL, IPI, ICMS, "
                                        "REDUCAO_ALIQUOTA_17 FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.prepare();
        const QString inicio = data(o_.inicial) + data(o_.final_);
        for (const QString& produto : produtos_) {
            QString descricao, unidade, ncm;
            double ipi = 0, icms = 0, reducao = 0;
            const auto semCadastro = itensSemCadastro_.find(produto);
            if (semCadastro != itensSemCadastro_.end()) {
                descricao = semCadastro->second.first;
                unidade = semCadastro->second.second;
            } else {
                bool ok = false;
                const int codigo = produto.toInt(&ok);
                if (ok) {
                    q.close();
                    q.setInt(QStringLiteral("EMPRESA"), o_.empresa);
                    q.setInt(QStringLiteral("CADASTRO"), codigo);
                    q.open();
                    if (!q.isEmpty()) {
                        descricao = texto(q, "DESCRICAO");
                        unidade = texto(q, "UNIDADE");
                        ncm = SomenteDigitosSped(texto(q, "CLASSIFICACAO_FISCAL")).left(8);
                        ipi = q.field("IPI").asDouble();
                        icms = q.field("ICMS").asDouble();
                        reducao = q.field("REDUCAO_ALIQUOTA_17").asDouble();
                    }
                }
            }
            LinhaFixa l(QStringLiteral("75"));
            try {
                l.fixo(inicio).codigo(produto, 14, "Código do produto").texto(ncm, 8).texto(descricao.trimmed(), 53);
                l.codigo(unidade.trimmed(), 6, "Unidade").valor(ipi, 2, 5, "Alíquota IPI").valor(icms, 2, 4, "Alíquota ICMS");
                l.valor(reducao, 2, 5, "Redução da base").valor(0, 2, 13, "Base ICMS ST");
            } catch (const CampoFixoExcedido& e) {
                problemas_ << QStringLiteral("Produto %1: ").arg(produto) + QString::fromUtf8(e.what());
                continue;
            }
            l.gravar(a, kLargura);
        }
    }

    void registro90(ArquivoFiscal& a)
    {
        LinhaFixa l(QStringLiteral("90"));
        l.digitos(cnpj_.left(14), 14, "CNPJ").texto(ie_.isEmpty() ? QStringLiteral("Isento") : ie_, 14);
        const QStringList tipos = o_.somenteCte ? QStringList{QStringLiteral("70")}
                                                : QStringList{QStringLiteral("50"), QStringLiteral("51"), QStringLiteral("54"),
                                                              QStringLiteral("70"), QStringLiteral("74"), QStringLiteral("75")};
        int pares = 0;
        for (const QString& t : tipos) {
            l.fixo(t).numero(a.contador(t), 8, "Total de registros");
            ++pares;
        }
        l.fixo(QStringLiteral("99")).numero(a.totalLinhas() + 1, 8, "Total de registros");
        ++pares;
        l.brancos(kLargura - 1 - 30 - pares * 10).fixo(QStringLiteral("1"));
        l.gravar(a, kLargura);
    }

    db::Transaction tr_;
    OpcoesSintegra o_;
    ProgressoSintegra progresso_;
    QString cnpj_, ie_, instituicao_, cidade_, estado_, fax_, endereco_, numeroEndereco_, bairro_, cep_, responsavel_, fone_;
    QString modeloNotas_;
    std::set<QString> produtos_;
    std::map<QString, std::pair<QString, QString>> itensSemCadastro_;
    QStringList problemas_;
};

} // namespace sintegra_arquivo

DadosInvalidosSintegra::DadosInvalidosSintegra(const QStringList& p)
    : std::runtime_error("dados do SINTEGRA fora do leiaute")
    , problemas(p)
{
}

QString NomeArquivoSintegra(const QDate& inicial, const QDate& final_, const QString& instituicao)
{
    QString empresa;
    for (const QChar c : instituicao) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('_'))
            empresa += QLatin1Char('_');
        else if (c.isLetterOrNumber())
            empresa += c;
    }
    return QStringLiteral("Sintegra_") + inicial.toString(QStringLiteral("dd_MM_yyyy")) + QStringLiteral("_a_") +
           final_.toString(QStringLiteral("dd_MM_yyyy")) + QLatin1Char('_') + empresa + QStringLiteral(".txt");
}

QString PastaSintegra()
{
    os::IniFile ini(QDir(ObterDiretorioPrograma()).filePath(ArquivoIni));
    ini.load();
    const QString pasta = ini.value(SecaoIni, QStringLiteral("Pasta_Sintegra")).trimmed();
    return pasta.isEmpty() ? QDir(PastaServidor).filePath(QStringLiteral("SINTEGRA")) : pasta;
}

ResultadoSintegra GerarArquivoSintegra(const db::Database& banco, const OpcoesSintegra& o, const ProgressoSintegra& progresso)
{
    if (!QDir().mkpath(o.pasta))
        throw std::runtime_error(("O Sistema não Conseguiu criar o Diretório " + o.pasta + ". Verifique...").toStdString());
    QString instituicao;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        db::Query p(tr, QStringLiteral("SELECT INSTITUICAO FROM PARSIS WHERE EMPRESA = :EMPRESA"));
        p.setInt(QStringLiteral("EMPRESA"), o.empresa);
        p.open();
        instituicao = p.isEmpty() ? QString() : p.field(QStringLiteral("INSTITUICAO")).asString();
    }
    sintegra_arquivo::GeradorSintegra g(banco, o, progresso);
    return g.gerar(QDir(o.pasta).filePath(NomeArquivoSintegra(o.inicial, o.final_, instituicao)));
}
