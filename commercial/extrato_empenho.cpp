/*
 * Gathers the rows one commitment took, lays them out as a landscape report and mails each
 * representative his own part as a PDF. LinhasExtratoEmpenho merges two queries, one on the titles
 * and one on their settlements, into a single sorted list. That list feeds
 * RelatorioExtratoEmpenho, either whole or cut down to one representative by EnviarExtratoEmpenho,
 * which builds a report per representative, saves it and hands the file to the mail routine. The
 * report groups consecutive rows, so it relies on the order the list was sorted in. Company, user
 * and support texts come from shared application data, not from the rows.
 */
#include "commercial/extrato_empenho.h"

#include "commercial/campos_comissao.h"

#include "frames/formularios.h"
#include "frames/relatorio_base.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/report/report.h"

#include <QDir>

#include <algorithm>
#include <stdexcept>

namespace {

// Rounds a column to casas decimals with halves going away from zero: 0.125 at two decimals gives
// 0.13, and -0.125 gives -0.13.
double numero(const db::Query& q, const char* c, int casas)
{
    return os::roundHalfAway(q.field(QString::fromLatin1(c)).asDouble(), casas);
}

// What both kinds of row take from the title, its representative and customer.
LinhaExtratoEmpenho comum(const db::Query& q)
{
    // Reads by column name, so both queries must deliver these names unchanged; the fields that
    // differ between titles and settlements are filled in by the caller afterwards.
    LinhaExtratoEmpenho l;
    l.vendedor = q.field("VENDEDOR").asInt();
    l.nomeVendedor = q.field("NOME_VENDEDOR").asString();
    // The cut to 10 characters drops what tells longer kinds apart: "Liquidação Integral" becomes
    // "Liquidação".
    l.tipoComissaoVendedor = q.field("TIPO_COMISSAO_VENDEDOR").asString().left(10);
    l.cliente = q.field("CLIENTE").asInt();
    l.nomeCliente = q.field("NOME_CLIENTE").asString();
    l.documento = q.field("DOCUMENTO").asString();
    l.numero = q.field("NUMERO").asInt();
    l.seq = q.field("SEQ").asInt();
    l.emissao = q.field("EMISSAO").asDate();
    l.vencimento = q.field("VENCIMENTO").asDate();
    l.valorTitulo = numero(q, "VALOR", 2);
    l.baseComissao = numero(q, "BASE_COMISSAO_LIQUIDACAO", 2);
    l.percentualComissao = numero(q, "COMISSAO_REAL", 2);
    l.saldo = numero(q, "SALDO", 2);
    return l;
}

// The order here is the order of the values in addRow, which matches them by position alone. The
// layout refers to the same names in its columns, groups and totals, so a new field has to be
// added both here and in addRow, at the same place.
const QStringList camposRelatorio{
    QStringLiteral("vendedor"),        QStringLiteral("nome_vendedor"),   QStringLiteral("tipo_comissao_vendedor"),
    QStringLiteral("cliente"),         QStringLiteral("nome_cliente"),    QStringLiteral("documento"),
    QStringLiteral("numero"),          QStringLiteral("seq"),             QStringLiteral("emissao"),
    QStringLiteral("vencimento"),      QStringLiteral("valor_titulo"),    QStringLiteral("base_comissao"),
    QStringLiteral("percentual_comissao"), QStringLiteral("valor_comissao"), QStringLiteral("status"),
    QStringLiteral("data_recebimento"), QStringLiteral("valor_pago"),     QStringLiteral("saldo"),
    QStringLiteral("tipo")};

// Takes the text from the current company's record, whatever empresa the mailing was called with.
QString valorParsis(const char* coluna)
{
    return ParsisEmpresaAtual().valor(QString::fromLatin1(coluna)).toString();
}

QString campoUsuario(const char* coluna)
{
    // Without a data module, an open user query or a user row, the text is empty and the message
    // simply ends with a blank line in its place.
    if (!dm || !dm->qrusuario || !dm->qrusuario->isActive() || dm->qrusuario->isEmpty())
        return {};
    const auto f = dm->qrusuario->field(QString::fromLatin1(coluna));
    return f.asString();
}

} // namespace

QList<LinhaExtratoEmpenho> LinhasExtratoEmpenho(db::Transaction& tr, int empresa, int empenho)
{
    tr.ensureActive();
    // Left joins keep a row whose representative or customer record is missing; an inner join
    // would drop its commission from the statement. No condition on the representative's state is
    // set, so inactive ones still appear.
    const QString juncoes = QStringLiteral(
        " LEFT JOIN REPRESENTANTE_VENDA RE ON RE.EMPRESA = R.EMPRESA AND RE.CADASTRO = R.VENDEDOR"
        " LEFT JOIN CLIENTE CL ON CL.EMPRESA = R.EMPRESA AND CL.CADASTRO = R.CLIENTE");
    // Shared by both queries under the alias R, so each must name RECEBER that way. These are the
    // columns comum reads.
    const QString colunas = QStringLiteral(
        "R.VENDEDOR, RE.NOME NOME_VENDEDOR, RE.TIPO_COMISSAO TIPO_COMISSAO_VENDEDOR, R.CLIENTE, CL.NOME NOME_CLIENTE, "
        "R.DOCUMENTO, R.NUMERO, R.SEQ, R.EMISSAO, R.VENCIMENTO, R.VALOR, R.COMISSAO_REAL, R.BASE_COMISSAO_LIQUIDACAO, "
        "R.SALDO");
    QList<LinhaExtratoEmpenho> linhas;
    // Takes the titles that carry the commitment number themselves, whatever their commission
    // kind.
    db::Query f(tr, QStringLiteral("SELECT ") + colunas +
                        QStringLiteral(", R.DATA_RECEBIMENTO, R.VALOR_COMISSAO_FATURA, R.STATUS_COMISSAO_FATURA, "
                                       "R.VALOR_RECEBIDO FROM RECEBER R") +
                        juncoes +
                        QStringLiteral(" WHERE R.EMPRESA = :EMPRESA AND R.EMPENHO = :EMPENHO"));
    f.setInt(QStringLiteral("EMPRESA"), empresa);
    f.setInt(QStringLiteral("EMPENHO"), empenho);
    f.open();
    for (f.first(); !f.eof(); f.next()) {
        LinhaExtratoEmpenho l = comum(f);
        l.dataRecebimento = f.field("DATA_RECEBIMENTO").asDate();
        // Commissions keep three decimals where the other amounts keep two: 10.125 stays 10.125
        // here, though the statement's mask prints two decimals.
        l.valorComissao = numero(f, "VALOR_COMISSAO_FATURA", 3);
        l.status = f.field("STATUS_COMISSAO_FATURA").asString();
        l.valorPago = numero(f, "VALOR_RECEBIDO", 2);
        linhas << l;
    }
    // One row per settlement: a title with two settlements under this commitment appears twice,
    // each time with the same title value and balance. The join uses the whole title key, since
    // leaving out a part such as SERIE or SEQ could pair a settlement with another title. The
    // alias VALOR_RECEBIDO keeps the settlement's amount apart from R.VALOR, which comum reads as
    // the title's.
    db::Query s(tr, QStringLiteral("SELECT ") + colunas +
                        QStringLiteral(", I.DATA, I.VALOR_COMISSAO_LIQUIDACAO, I.STATUS_COMISSAO_LIQUIDACAO, "
                                       "I.VALOR VALOR_RECEBIDO FROM IT_RECEBER I JOIN RECEBER R ON R.EMPRESA = I.EMPRESA "
                                       "AND R.DOCUMENTO = I.DOCUMENTO AND R.CLIENTE = I.CLIENTE AND R.NUMERO = I.NUMERO "
                                       "AND R.SERIE = I.SERIE AND R.SEQ = I.SEQ") +
                        juncoes +
                        QStringLiteral(" WHERE I.EMPRESA = :EMPRESA AND I.EMPENHO = :EMPENHO AND R.TIPO_COMISSAO IN "
                                       "(:LIQUIDACAO, :INTEGRAL, :PRIMEIRA)"));
    s.setInt(QStringLiteral("EMPRESA"), empresa);
    s.setInt(QStringLiteral("EMPENHO"), empenho);
    // These texts are compared with the title's own TIPO_COMISSAO, not the representative's, so
    // they must match the stored spelling, accents included. A settlement whose title has another
    // kind, or none, is left out even if it carries the number.
    s.setString(QStringLiteral("LIQUIDACAO"), QStringLiteral("Liquidação"));
    s.setString(QStringLiteral("INTEGRAL"), QStringLiteral("Liquidação Integral"));
    s.setString(QStringLiteral("PRIMEIRA"), QStringLiteral("Liquidação 1ª Parcela"));
    s.open();
    for (s.first(); !s.eof(); s.next()) {
        LinhaExtratoEmpenho l = comum(s);
        l.dataRecebimento = s.field("DATA").asDate();
        l.valorComissao = numero(s, "VALOR_COMISSAO_LIQUIDACAO", 3);
        l.status = s.field("STATUS_COMISSAO_LIQUIDACAO").asString();
        l.valorPago = numero(s, "VALOR_RECEBIDO", 2);
        linhas << l;
    }
    // Neither query orders its rows, so this sort alone brings each representative's rows together
    // for the report's groups. Number 9 comes before 10 because numbers compare as integers, and
    // the due date decides before the instalment. On equal keys the stable sort leaves title rows
    // ahead of settlement rows, as they were appended first.
    std::stable_sort(linhas.begin(), linhas.end(), [](const LinhaExtratoEmpenho& a, const LinhaExtratoEmpenho& b) {
        return std::tie(a.vendedor, a.documento, a.numero, a.vencimento, a.seq) <
               std::tie(b.vendedor, b.documento, b.numero, b.vencimento, b.seq);
    });
    return linhas;
}

// Fills the data source and builds the whole layout; printing or saving is left to the caller
// through relatorio(). Rows go in as given, so they must already be together by representative, or
// one representative would open several groups.
RelatorioExtratoEmpenho::RelatorioExtratoEmpenho(const QList<LinhaExtratoEmpenho>& linhas, const QDate& inicial,
                                                 const QDate& final)
    : dados_(std::make_unique<report::MemoryDataSource>(camposRelatorio)), relatorio_(std::make_unique<report::Report>())
{
    for (const LinhaExtratoEmpenho& l : linhas)
        dados_->addRow({l.vendedor, l.nomeVendedor, l.tipoComissaoVendedor, l.cliente, l.nomeCliente, l.documento,
                        l.numero, l.seq, l.emissao, l.vencimento, l.valorTitulo, l.baseComissao, l.percentualComissao,
                        l.valorComissao, l.status, l.dataRecebimento, l.valorPago, l.saldo,
                        QStringLiteral("Comissão do Mês ==>")});
    // This variable is shared by all reports, so constructing another one replaces the title and
    // period set here.
    TituloRelatorio = QStringLiteral("Mapa da Comissão Empenhada dos Representantes de ") +
                      inicial.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ") +
                      final.toString(QStringLiteral("dd/MM/yyyy"));
    relatorio_->setTitle(QStringLiteral("Mapa da Comissão Empenhada dos Representantes"));
    // The report gets a plain pointer while dados_ keeps ownership. dados_ is declared before
    // relatorio_ and so destroyed after it; swapping the two members would leave the report
    // pointing at a destroyed source.
    relatorio_->setDataSource(dados_.get());
    using report::px;
    auto& l = relatorio_->layout();
    l.page.orientation = QPageLayout::Landscape;
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const double h = px(13);
    const QString valor = QStringLiteral(",0.00");
    struct Coluna {
        double x, w;
        const char* titulo;
        const char* campo;
        const char* mascara;
        Qt::Alignment a;
    };
    // One table places the column titles, the detail fields and the sub-totals, so moving a column
    // here moves all three. Each x leaves a small gap after the previous column: Valor runs from
    // 484 to 554 and Data Recto starts at 558.
    const Coluna colunas[] = {
        {0, 22, "Doc", "documento", "", Qt::AlignLeft},
        {24, 50, "Número", "numero", "", Qt::AlignRight},
        {76, 26, "Parc", "seq", "", Qt::AlignRight},
        {106, 44, "Cliente", "cliente", "", Qt::AlignRight},
        {154, 200, "Nome do Cliente", "nome_cliente", "", Qt::AlignLeft},
        {356, 62, "Emissão", "emissao", "dd/mm/yyyy", Qt::AlignHCenter},
        {420, 62, "Vencto", "vencimento", "dd/mm/yyyy", Qt::AlignHCenter},
        {484, 70, "Valor", "valor_titulo", ",0.00", Qt::AlignRight},
        {558, 62, "Data Recto", "data_recebimento", "dd/mm/yyyy", Qt::AlignHCenter},
        {622, 70, "Recebido", "valor_pago", ",0.00", Qt::AlignRight},
        {694, 70, "Saldo", "saldo", ",0.00", Qt::AlignRight},
        {766, 70, "Base Com.", "base_comissao", ",0.00", Qt::AlignRight},
        {838, 40, "%", "percentual_comissao", ",0.00", Qt::AlignRight},
        {880, 70, "Comissão", "valor_comissao", ",0.00", Qt::AlignRight},
        {954, 70, "Status", "status", "", Qt::AlignLeft},
    };
    auto& vendedor = l.addGroup(QStringLiteral("vendedor"), {QStringLiteral("vendedor")});
    vendedor.newPageBefore = true;
    vendedor.repeatHeader = true;
    // Room for two text lines, the representative above and the column titles below, plus 4 for
    // the rule drawn at 2 past them.
    vendedor.header.height = 2 * h + px(4);
    vendedor.header.addComputed({0, 0, px(500), h}, [](const report::Context& c) {
        return QStringLiteral("Representante.: ") + c.value(QStringLiteral("vendedor")).toString() + QStringLiteral(" - ") +
               c.value(QStringLiteral("nome_vendedor")).toString();
    }).setBold();
    vendedor.header.addComputed({px(520), 0, px(300), h}, [](const report::Context& c) {
        return QStringLiteral("Tipo Comissão.: ") + c.value(QStringLiteral("tipo_comissao_vendedor")).toString();
    }).setBold();
    for (const Coluna& c : colunas) {
        // Titles hold accents such as "Número" and need UTF-8; field names and masks are plain
        // ASCII.
        vendedor.header.addLabel({px(c.x), h, px(c.w), h}, QString::fromUtf8(c.titulo), c.a).setBold();
        l.detail.addField({px(c.x), 0, px(c.w), h}, QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara), c.a);
    }
    vendedor.header.addLine(2 * h + px(2));
    l.detail.height = h;
    // The field tipo has the same text in every row, so each representative gets exactly one such
    // group, there to carry the sub-total line. The representative is part of the key because tipo
    // alone would never change and the group would not close between representatives.
    auto& tipo = l.addGroup(QStringLiteral("tipo"), {QStringLiteral("vendedor"), QStringLiteral("tipo")});
    tipo.footer.height = h + px(4);
    tipo.footer.addLine(px(1), px(484));
    tipo.footer.addField({px(154), px(3), px(300), h}, QStringLiteral("tipo")).setBold();
    for (const char* campo : {"valor_titulo", "saldo", "base_comissao", "valor_comissao"}) {
        // The result is used without a check, so each name in this list must also be a field in
        // colunas. For "valor_titulo" it finds x 484 and width 70, which puts the sum right under
        // its column.
        const auto c = std::find_if(std::begin(colunas), std::end(colunas),
                                    [campo](const Coluna& x) { return qstrcmp(x.campo, campo) == 0; });
        tipo.footer.addTotal({px(c->x), px(3), px(c->w), h}, report::TotalKind::Sum, QString::fromLatin1(campo), valor)
            .setBold();
    }
    vendedor.footer.height = h + px(4);
    // The label ends at 876, just before the commission column at 880. This total restarts with
    // each representative and covers commissions only.
    vendedor.footer.addLabel({px(766), px(3), px(110), h}, QStringLiteral("Total Geral: "), Qt::AlignRight).setBold();
    vendedor.footer.addTotal({px(880), px(3), px(70), h}, report::TotalKind::Sum, QStringLiteral("valor_comissao"), valor)
        .setBold();
    MontarRodapePadrao(l);
    QString suporte;
    if (dm && dm->qrsoftware_house && dm->qrsoftware_house->isActive() && !dm->qrsoftware_house->isEmpty())
        suporte = QStringLiteral("Desenvolvido por ") + dm->qrsoftware_house->field(QStringLiteral("NOME")).asString() +
                  QStringLiteral(" - ") + dm->qrsoftware_house->field(QStringLiteral("FONE_01")).asString();
    // The text stays empty only when no software house record is at hand. The label starts at 60%
    // of the width and stops 60 units short of the right edge.
    if (!suporte.trimmed().isEmpty())
        l.pageFooter.addLabel({l.width() * 0.6, px(4), l.width() * 0.4 - px(60), px(12)}, suporte, Qt::AlignRight)
            .setPointSize(7);
    CarimbarCodigoTelaRelatorio(l);
}

// Defined here because the header only forward-declares the report types, and unique_ptr needs
// them complete to destroy them.
RelatorioExtratoEmpenho::~RelatorioExtratoEmpenho() = default;

QString AssuntoExtratoEmpenho()
{
    return QStringLiteral("Relatório das Comissões");
}

QString CorpoExtratoEmpenho(const QString& inicial, const QString& final)
{
    const QString crlf = QStringLiteral("\r\n");
    // The dates go in exactly as passed, already formatted. An empty company field leaves its
    // label or separator standing, for example "Fax..: " with nothing after it.
    return QStringLiteral("Segue em Anexo o Relatório da Comissão referente ao período de ") + inicial +
           QStringLiteral(" à ") + final + QStringLiteral(".") + QStringLiteral("\r\n\n\n\n") + QStringLiteral("SAUDAÇÕES") +
           QStringLiteral("\r\n\n") + valorParsis("INSTITUICAO") + crlf + valorParsis("ENDERECO") + QStringLiteral(", ") +
           valorParsis("NUMERO") + crlf + valorParsis("BAIRRO") + crlf + valorParsis("CEP") + QStringLiteral(" - ") +
           valorParsis("CIDADE") + QStringLiteral(" - ") + valorParsis("ESTADO") + crlf + QStringLiteral("Fone..: ") +
           valorParsis("FONE") + QStringLiteral("  Fax..: ") + valorParsis("FAX") + QStringLiteral("\r\n\n") +
           campoUsuario("NOME_COMPLETO") + crlf + campoUsuario("DESCRICAO_DEPARTAMENTO") + crlf;
}

void EnviarExtratoEmpenho(db::Transaction& tr, int empresa, const QList<LinhaExtratoEmpenho>& linhas,
                          const QDate& inicial, const QDate& final)
{
    // Keeps each representative once, in order of first appearance; with no rows, nothing is sent.
    QList<int> vendedores;
    for (const LinhaExtratoEmpenho& l : linhas)
        if (!vendedores.contains(l.vendedor))
            vendedores << l.vendedor;
    db::Query e(tr, QStringLiteral("SELECT EMAIL FROM REPRESENTANTE_VENDA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    for (int vendedor : vendedores) {
        QList<LinhaExtratoEmpenho> suas;
        // At least one row matches, since the number was taken from these same rows; suas.first()
        // below depends on that.
        for (const LinhaExtratoEmpenho& l : linhas)
            if (l.vendedor == vendedor)
                suas << l;
        e.setInt(QStringLiteral("EMPRESA"), empresa);
        e.setInt(QStringLiteral("CADASTRO"), vendedor);
        e.open();
        // A missing record, a null address and one made of blanks all come out as empty.
        const QString email = e.isEmpty() || e.field(0).isNull() ? QString() : e.field(0).asString().trimmed();
        // This only warns: the PDF and the message still follow, with an empty entry as the
        // recipient.
        if (email.isEmpty())
            MensagemAtencao(QStringLiteral("O representante ") + suas.first().nomeVendedor +
                            QStringLiteral(" não possuí e-mail cadastrado, verifique."));
        RelatorioExtratoEmpenho relatorio(suas, inicial, final);
        // Each PDF needs its own path, or a later representative's file could replace one already
        // attached to an earlier message.
        const QString arquivo = CaminhoAnexoUnico(QStringLiteral("Relatorio_Comissao_Representante.pdf"));
        QString erro;
        // A failed save ends the whole run: if the third of five representatives fails, the first
        // two have already been handed to the mail routine and the last two are not reached.
        if (!relatorio.relatorio().savePdf(arquivo, &erro))
            throw std::runtime_error(erro.toStdString());
        EnviarEmailRelatorio(AssuntoExtratoEmpenho(),
                             CorpoExtratoEmpenho(inicial.toString(QStringLiteral("dd/MM/yyyy")),
                                                 final.toString(QStringLiteral("dd/MM/yyyy"))),
                             {email.toLower()}, {QDir::toNativeSeparators(arquivo)});
    }
}
