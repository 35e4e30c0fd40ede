// The receivable titles that were missing for the documents of one fixed
// period of a customer's installation: the internal controls of company 1
// ("CI", one title per due day) and the revenue postings of every company
// ("RT"). A document that has a title of its kind already is skipped, so a
// new run adds only what is missing; each document's titles are committed
// together.
#include "maintenance/reparos_comum.h"
#include "maintenance/reparos_regras.h"

#include "platform/os/numbers.h"
#include "services/relogio.h"

#include <memory>

namespace reparos {

namespace {

// Both days belong to the period. The same dates are written out in the titles and questions of
// receberPeriodo, so a change here has to be made there too.
const QDate InicioPeriodo(2013, 5, 8);
const QDate FimPeriodo(2013, 5, 17);
constexpr int EmpresaControles = 1;

// What a document gives its titles.
struct DocumentoPeriodo {
    // lerDocumento fills what both kinds of document share. banco and referencia are left for the
    // loop in receberPeriodo, because they come from different columns for each kind; for a
    // revenue banco stays an empty QVariant.
    int empresa = 0, numero = 0, cliente = 0;
    QDate emissao;
    QVariant banco, vendedor, instrucao, centroCusto;
    QString referencia, planoContas, tipoComissao;
    double comissao = 0, taxaJuros = 0;
};

// Keeps a NULL column apart from a stored 0: NULL gives an invalid QVariant, any other content its
// integer.
QVariant inteiroOuNulo(const db::Query& q, const QString& coluna)
{
    return q.field(coluna).isNull() ? QVariant() : QVariant(q.field(coluna).asInt());
}

// The columns the company's parameters give, read with the document.
QString parametrosEmpresa(const QString& alias)
{
    // The text starts inside the select list and ends inside the FROM clause. It must therefore be
    // the last item selected, and the caller can only go on with further joins or the WHERE. Any
    // alias but "C" gets the table RECEITA R, so "C" and "R" are the only usable values. The outer
    // join keeps a document whose company has no PARSIS row.
    return QStringLiteral("S.JURO_ATRAZO_MENSAL, S.USA_CENTRO_CUSTO_FINANCEIRO FROM %1 LEFT OUTER JOIN PARSIS S ON S.EMPRESA = %2.EMPRESA")
        .arg(alias == QLatin1String("C") ? QStringLiteral("CONTROLE_INTERNO C") : QStringLiteral("RECEITA R"), alias);
}

// Reads only columns that both selects of receberPeriodo return under the same name; a column
// added here has to be added to both.
DocumentoPeriodo lerDocumento(const db::Query& q)
{
    DocumentoPeriodo d;
    d.empresa = q.field("EMPRESA").asInt();
    d.numero = q.field("NUMERO").asInt();
    d.cliente = q.field("CLIENTE").asInt();
    d.emissao = q.field("EMISSAO").asDate();
    d.vendedor = inteiroOuNulo(q, QStringLiteral("REPRESENTANTE"));
    d.instrucao = inteiroOuNulo(q, QStringLiteral("INSTRUCAO_COBRANCA"));
    // The cost centre only where the company keeps it in its finances.
    if (q.field("USA_CENTRO_CUSTO_FINANCEIRO").asString() == QLatin1String("2"))
        d.centroCusto = inteiroOuNulo(q, QStringLiteral("CENTRO_CUSTO"));
    d.planoContas = q.field("PLANO_CONTAS").asString();
    d.tipoComissao = q.field("TIPO_COMISSAO").asString();
    // Rounded before use, so the percentage that TitulosPeriodo calculates with is the same one
    // stored in COMISSAO_REAL.
    d.comissao = os::roundHalfAway(q.field("COMISSAO").asDouble(), 3);
    d.taxaJuros = os::roundHalfAway(q.field("JURO_ATRAZO_MENSAL").asDouble(), 2);
    return d;
}

// Writes through the transaction it is given and does not commit; receberPeriodo calls it from
// inside gravarDocumento. documento is the kind, "CI" or "RT", not the document's number.
void gravarTitulos(db::Transaction& tr, const DocumentoPeriodo& d, const QString& documento,
                   const std::vector<TituloPeriodo>& titulos)
{
    // :VALOR stands in three places, VALOR, SALDO and SALDO_LIQUIDO, so a new title starts with
    // its whole value open and nothing received. SERIE is fixed at 1, the same value the check for
    // existing titles looks for; the two must change together.
    db::Query q(tr, QStringLiteral(
                        "INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, HORA, VENCIMENTO, DIAS, "
                        "BANCO, VALOR, REFERENCIA, VALOR_RECEBIDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, SALDO, SALDO_LIQUIDO, "
                        "ENTRADA, AVISTA, IMPRESSAO_DUPLICATA, VENDEDOR, PLANO_CONTAS, TIPO_COMISSAO, COMISSAO_REAL, "
                        "VALOR_COMISSAO_FATURA, STATUS_COMISSAO_FATURA, SITUACAO_TITULO, VALOR_CHEQUE, VARIACAO, "
                        "JUROS_PENDENTES, VALOR_DESPESA, TAXA_JUROS_MENSAL, CENTRO_CUSTO, INSTRUCAO_COBRANCA) VALUES "
                        "(:EMPRESA, :DOCUMENTO, :CLIENTE, :NUMERO, 1, :SEQ, :EMISSAO, :HORA, :VENCIMENTO, :DIAS, :BANCO, :VALOR, "
                        ":REFERENCIA, 0, 0, 0, :VALOR, :VALOR, '1', '1', '1', :VENDEDOR, :PLANO_CONTAS, :TIPO_COMISSAO, "
                        ":COMISSAO_REAL, :VALOR_COMISSAO, :STATUS_COMISSAO, 1, 0, 0, 0, 0, :TAXA, :CENTRO_CUSTO, :INSTRUCAO)"));
    // Taken once, before the loop, so that all titles of a document carry the same time.
    const QString hora = AgoraEstacao().time().toString(QStringLiteral("hh:mm"));
    for (const TituloPeriodo& t : titulos) {
        antesDeAlterar();
        q.setInt("EMPRESA", d.empresa);
        q.setString("DOCUMENTO", documento);
        q.setInt("CLIENTE", d.cliente);
        q.setInt("NUMERO", d.numero);
        q.setInt("SEQ", t.seq);
        q.setDate("EMISSAO", d.emissao);
        q.setString("HORA", hora);
        // Counted from the document's own issue date, not from the day of the run: issued on
        // 10/05/2013 with 30 days, it falls due on 09/06/2013.
        q.setDate("VENCIMENTO", d.emissao.addDays(t.dias));
        q.setInt("DIAS", t.dias);
        q.setValue("BANCO", d.banco);
        q.setDouble("VALOR", t.valor);
        // The prefix counts towards the 50 characters: "RT 1234 - " takes 10 and leaves 40 for the
        // description.
        q.setString("REFERENCIA", d.referencia.left(50));
        q.setValue("VENDEDOR", d.vendedor);
        q.setString("PLANO_CONTAS", d.planoContas);
        q.setString("TIPO_COMISSAO", d.tipoComissao);
        q.setDouble("COMISSAO_REAL", d.comissao);
        q.setDouble("VALOR_COMISSAO", t.valorComissao);
        q.setString("STATUS_COMISSAO", t.statusComissao);
        q.setDouble("TAXA", d.taxaJuros);
        q.setValue("CENTRO_CUSTO", d.centroCusto);
        q.setValue("INSTRUCAO", d.instrucao);
        q.execute();
    }
}

// Counters of one run, filled by executar and read afterwards by mensagem. semVencimento counts
// internal controls without any due day above 0.
struct ResultadoPeriodo {
    int documentos = 0;
    int semVencimento = 0;
};

// One run: the documents read, each one's titles written and committed,
// the ones with titles of their kind skipped. A stop leaves the documents
// finished before it and says so.
FerramentaSuporte receberPeriodo(bool controles)
{
    FerramentaSuporte f;
    const QString documento = controles ? QStringLiteral("CI") : QStringLiteral("RT");
    f.titulo = controles ? u("Gerar Contas a Receber dos controles interno do período (08/05/2013 a 17/05/2013)")
                         : u("Gerar Contas a Receber das Receitas do período (08/05/2013 a 17/05/2013)");
    f.pergunta = controles
                     ? u("Confirma a Geração do Contas a Receber dos controles internos do período de 08/05/2013 a 17/05/2013 ?")
                     : u("Confirma a Geração do Contas a Receber das Receitas do período de 08/05/2013 a 17/05/2013 ?");
    // Shared by the two lambdas below, which live on in the returned tool after this function has
    // ended; a local variable would be gone by then.
    auto resultado = std::make_shared<ResultadoPeriodo>();
    // The counters go back to zero first, since the same tool object may be run more than once.
    // The return value is the number of titles, not of documents, as mensagem prints it as such.
    f.executar = [controles, documento, resultado](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        *resultado = {};
        QString sql;
        if (controles) {
            QStringList dias;
            // Gives C.DIAS_01 to C.DIAS_10, with the number padded to two digits; the loop that
            // reads the fields back builds the same names.
            for (int i = 1; i <= 10; ++i)
                dias << QStringLiteral("C.DIAS_%1").arg(i, 2, 10, QLatin1Char('0'));
            sql = QStringLiteral("SELECT C.EMPRESA, C.NUMERO, C.CLIENTE, C.REPRESENTANTE, C.EMISSAO, C.COMISSAO, C.BANCO, "
                                 "C.INSTRUCAO_COBRANCA, C.TOTAL_PRODUTO, C.VALOR_DESCONTO, %1, RE.TIPO_COMISSAO, C.NUMERO_NOTA, "
                                 "C.PLANO_CONTAS, C.CENTRO_CUSTO, %2 LEFT OUTER JOIN REPRESENTANTE_VENDA RE ON RE.EMPRESA = "
                                 "C.EMPRESA AND RE.CADASTRO = C.REPRESENTANTE WHERE C.EMPRESA = %3 AND C.EMISSAO >= :INICIO "
                                 "AND C.EMISSAO < :FIM ORDER BY C.NUMERO")
                      .arg(dias.join(QStringLiteral(", ")), parametrosEmpresa(QStringLiteral("C")))
                      .arg(EmpresaControles);
        } else {
            // Revenues are chosen by DATA_LANCAMENTO, but their titles are dated from EMISSAO, so
            // a title's issue date can lie outside the period. The filter from emEmpresas follows
            // :FIM directly and has to bring its own leading space.
            sql = QStringLiteral("SELECT R.EMPRESA, R.NUMERO, R.EMISSAO, R.VALOR, R.DESCRICAO, R.CLIENTE, R.REPRESENTANTE, "
                                 "R.COMISSAO, R.PLANO_CONTAS, RV.TIPO_COMISSAO, R.CENTRO_CUSTO, R.INSTRUCAO_COBRANCA, %1 "
                                 "LEFT OUTER JOIN REPRESENTANTE_VENDA RV ON RV.EMPRESA = R.EMPRESA AND RV.CADASTRO = "
                                 "R.REPRESENTANTE WHERE R.DATA_LANCAMENTO >= :INICIO AND R.DATA_LANCAMENTO < :FIM%2 "
                                 "ORDER BY R.EMPRESA, R.NUMERO")
                      .arg(parametrosEmpresa(QStringLiteral("R")), emEmpresas(QStringLiteral("R.EMPRESA")));
        }
        db::Query le(tr, sql);
        le.setDate("INICIO", InicioPeriodo);
        // The selects compare with "<", so the limit is the day after the last one: 18/05/2013 at
        // midnight. A time stored on 17/05 is still inside.
        le.setDate("FIM", FimPeriodo.addDays(1));
        le.open();
        p.iniciar(u("Gerando contas a Receber. Aguarde..."), le.recordCount());
        // SEQ is left out on purpose of the key: a single title of the document is enough to skip
        // it whole, so a partly titled document is not completed.
        db::Query existe(tr, QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO "
                                            "AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = 1"));
        int gravados = 0;
        for (le.first(); !le.eof(); le.next()) {
            DocumentoPeriodo d = lerDocumento(le);
            // Advanced before the checks, so that skipped documents move the progress too.
            p.avancar(documento + QLatin1Char(' ') + QString::number(d.numero));
            existe.setInt("EMPRESA", d.empresa);
            existe.setString("DOCUMENTO", documento);
            existe.setInt("CLIENTE", d.cliente);
            existe.setInt("NUMERO", d.numero);
            existe.open();
            const bool temTitulos = existe.field(0).asInt() > 0;
            // Closed before the skip below, so that the query can take the next document's
            // parameters and be opened again.
            existe.close();
            if (temTitulos)
                continue;
            std::vector<TituloPeriodo> titulos;
            if (controles) {
                // Read here and not in lerDocumento, because the revenue select has no BANCO
                // column.
                d.banco = inteiroOuNulo(le, QStringLiteral("BANCO"));
                const QString nota = le.field("NUMERO_NOTA").asString().trimmed();
                d.referencia = nota.isEmpty() ? QStringLiteral("CI ") + QString::number(d.numero)
                                              : u("Nº Nota Fiscal ") + nota;
                std::vector<int> dias;
                for (int i = 1; i <= 10; ++i)
                    dias.push_back(le.field(QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0'))).asInt());
                // The titles share the products' total less the discount. Due days of 0 are passed
                // on as they are; TitulosPeriodo leaves them out.
                titulos = TitulosPeriodo(le.field("TOTAL_PRODUTO").asDouble() - le.field("VALOR_DESCONTO").asDouble(), dias,
                                         d.tipoComissao, d.comissao);
                // Without a due day there is nothing to insert, so the document is counted apart
                // and not in documentos.
                if (titulos.empty()) {
                    ++resultado->semVencimento; // tried again by the next run
                    continue;
                }
            } else {
                // The description is put in last, so a "%1" inside it stays plain text.
                d.referencia = QStringLiteral("RT %1 - %2").arg(d.numero).arg(le.field("DESCRICAO").asString());
                // A revenue has one title at a fixed 30 days, so the list cannot be empty and
                // needs no check like the one above.
                titulos = TitulosPeriodo(le.field("VALOR").asDouble(), {30}, d.tipoComissao, d.comissao);
            }
            gravarDocumento(tr, u("documento %1 (empresa %2)").arg(d.numero).arg(d.empresa), resultado->documentos,
                            [&] { gravarTitulos(tr, d, documento, titulos); });
            // Counted only after gravarDocumento returns; an exception from it leaves both
            // counters at the documents finished before.
            ++resultado->documentos;
            gravados += static_cast<int>(titulos.size());
        }
        return gravados;
    };
    f.mensagem = [resultado](int n) {
        QString m = u("Contas a Receber Gerado com sucesso...\r%1 título(s) de %2 documento(s).").arg(n).arg(resultado->documentos);
        if (resultado->semVencimento > 0)
            m += u("\r%1 documento(s) sem dias de vencimento, sem títulos.").arg(resultado->semVencimento);
        return m;
    };
    return f;
}

} // namespace

// Registers factories, not finished tools: each call of one builds a new FerramentaSuporte with
// counters of its own.
void RegistrarReparosReceberPeriodo(const std::function<void(const QString&, FabricaFerramentaSuporte)>& registrar)
{
    registrar(QStringLiteral("Tfrmsuporte_receber_controles"), [] { return receberPeriodo(true); });
    registrar(QStringLiteral("Tfrmsuporte_receber_receitas"), [] { return receberPeriodo(false); });
}

} // namespace reparos
