/*
 * Reads the tax data of a listed product, copies a price list under a new number, and prints or
 * mails a list. The printed list is put together in the report class's constructor: it starts a
 * transaction of its own, runs the query from sqlLista and hands the rows to the report, whose
 * bands montarLista fills at the positions from PosicoesColunasLista. The bar-code setting goes
 * into both the query and the positions, so the two have to agree. Mailing takes such a report,
 * saves it as a PDF and passes the file on. The two functions that receive a transaction neither
 * commit it nor roll it back.
 */
#include "commercial/lista_tabela_preco.h"
#include "services/numeracao.h"
#include "services/sistema.h"
#include "printing/layouts_financeiros.h"

#include "frames/formularios.h"
#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"

#include <QDir>

// Three lookups, each feeding the next or filling its own fields: the product gives its fiscal
// classification, classification and state give MVA and ICMS-ST, and the state alone gives the
// destination rate. What is not found keeps the default of TributacaoListaPreco, so a caller can't
// tell a missing row from one holding that same value.
TributacaoListaPreco LerTributacaoItemLista(db::Transaction& tr, int empresa, const QString& estado, int produto)
{
    tr.ensureActive();
    TributacaoListaPreco t;
    db::Query p(tr, QStringLiteral("SELECT CLASSIFICACAO_FISCAL FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    p.setInt(QStringLiteral("EMPRESA"), empresa);
    p.setInt(QStringLiteral("CADASTRO"), produto);
    p.open();
    // Without a classification the second lookup has no key, so the function ends here and the
    // state's rate is not read either.
    if (p.isEmpty() || p.field(0).isNull())
        return t;
    t.classificacaoFiscal = p.field(0).asString();
    // Several rows may exist for one classification and state; the one with the lowest SEQ counts.
    db::Query i(tr, QStringLiteral("SELECT FIRST 1 MVA, ICMS_ST FROM IMPOSTOS_CLASSIFICACAO_FISCAL WHERE EMPRESA = :EMPRESA "
                                   "AND ESTADO = :ESTADO AND CLASSIFICACAO_FISCAL = :NCM ORDER BY SEQ"));
    i.setInt(QStringLiteral("EMPRESA"), empresa);
    i.setString(QStringLiteral("ESTADO"), estado);
    i.setString(QStringLiteral("NCM"), t.classificacaoFiscal);
    i.open();
    if (!i.isEmpty()) {
        t.mva = i.field(0).asDouble();
        t.icmsSt = i.field(1).asDouble();
    }
    db::Query a(tr, QStringLiteral("SELECT ICMS_DESTINO_ESTADO FROM ALIQUOTA_ESTADO WHERE EMPRESA = :EMPRESA AND ESTADO = :ESTADO"));
    a.setInt(QStringLiteral("EMPRESA"), empresa);
    a.setString(QStringLiteral("ESTADO"), estado);
    a.open();
    // A row with a null rate is treated like no row at all: the default stays.
    if (!a.isEmpty() && !a.field(0).isNull())
        t.icmsDestino = a.field(0).asDouble();
    return t;
}

// Locks the source list, inserts header and items under the new number, and only then marks the
// source inactive. All of it hangs on the caller's transaction, so a rollback there undoes the
// copy and the change of status together.
int CopiarListaTabelaPreco(db::Transaction& tr, int empresa, int numero)
{
    tr.ensureActive();
    // The lock keeps the source row from being changed or copied by another transaction between
    // this read and the caller's commit.
    db::Query existe(tr, QStringLiteral("SELECT NUMERO FROM LISTA_TABELA_PRECO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                        "WITH LOCK"));
    existe.setInt(QStringLiteral("EMPRESA"), empresa);
    existe.setInt(QStringLiteral("NUMERO"), numero);
    existe.open();
    if (existe.isEmpty())
        return 0;
    // The copy with its items under the next number, past one another
    // station takes meanwhile.
    const int novo = GravarComProximoNumeroDaEmpresa(
        tr, QStringLiteral("LISTA_TABELA_PRECO"), empresa, QStringLiteral("Lista de Tabela de Preços"), 0, [&](int n) {
        // Header and items are both written with the number n received here, so they stay together
        // whichever number is finally taken.
        QString obs, obsSel;
        // Builds ", OBSERVACAO_01, OBSERVACAO_02" and so on up to 14. The leading comma lets the
        // text follow VALOR_EMBALAGEM directly, in the column list as well as in the SELECT, since
        // %1 stands in both.
        for (int i = 1; i <= 14; ++i) {
            const QString c = QStringLiteral("OBSERVACAO_%1").arg(i, 2, 10, QLatin1Char('0'));
            obs += QStringLiteral(", ") + c;
        }
        // The copy is the list in use from now on: it is active, the old one not.
        db::Query cab(tr, QStringLiteral("INSERT INTO LISTA_TABELA_PRECO (EMPRESA, NUMERO, NUMERO_LISTA, DESCRICAO_LISTA, "
                                         "DATA_INICIO_VIGENCIA, INATIVO, ESTADO, VALOR_EMBALAGEM%1) "
                                         "SELECT EMPRESA, :NOVO, NUMERO_LISTA, DESCRICAO_LISTA, DATA_INICIO_VIGENCIA, '1', "
                                         "ESTADO, VALOR_EMBALAGEM%1 FROM LISTA_TABELA_PRECO "
                                         "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO")
                                      .arg(obs));
        cab.setInt(QStringLiteral("NOVO"), n);
        cab.setInt(QStringLiteral("EMPRESA"), empresa);
        cab.setInt(QStringLiteral("NUMERO"), numero);
        cab.execute();
        // One text serves the INSERT and the SELECT, so the columns can't get out of step. A
        // column of the items that is not named here is not carried into the copy.
        const QString colunas = QStringLiteral(
            "SEQ, PRODUTO, PRECO_VENDA, IPI, VALOR_FRETE, VALOR_LAMINADO, VALOR_NF, VALOR_SUBSTITUICAO_TRIBUTARIA, "
            "VALOR_VENDA_TOTAL, VALOR_PRODUTO_LAMINADO, VALOR_VENDA_FRETE, VALOR_VENDA_LAMINADO, VALOR_TOTAL_GERAL, "
            "DESCRICAO, UNIDADE, REFERENCIA, VERSAO, PESO_LIQUIDO");
        // Copies the items inside the database in one statement; SEQ is kept, so the copy has its
        // lines in the same order. A list without items simply yields a header alone.
        db::Query itens(tr, QStringLiteral("INSERT INTO IT_LISTA_TABELA_PRECO (EMPRESA, NUMERO, %1) SELECT EMPRESA, :NOVO, %1 "
                                           "FROM IT_LISTA_TABELA_PRECO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO")
                                .arg(colunas));
        itens.setInt(QStringLiteral("NOVO"), n);
        itens.setInt(QStringLiteral("EMPRESA"), empresa);
        itens.setInt(QStringLiteral("NUMERO"), numero);
        itens.execute();
        });
    // INATIVO is '1' for a list in use and '2' for one that is not. The copy got its '1' as a
    // literal above, so it does not depend on the source's status.
    db::Query inativa(tr, QStringLiteral("UPDATE LISTA_TABELA_PRECO SET INATIVO = '2' WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    inativa.setInt(QStringLiteral("EMPRESA"), empresa);
    inativa.setInt(QStringLiteral("NUMERO"), numero);
    inativa.execute();
    return novo;
}

// Positions are fixed by hand for the four combinations of the two settings. The columns to the
// right of these are placed in montarLista, so a change of width here has to be checked against
// the edges there.
ColunasImpressaoLista PosicoesColunasLista(bool usaCodigoBarra, bool calculaSt)
{
    ColunasImpressaoLista c;
    c.codigoBarra = usaCodigoBarra;
    c.substituicao = calculaSt;
    c.descricao = usaCodigoBarra ? 85 : 4;
    // The description must end before the unit column. With bar code and tax substitution it runs
    // from 85 to 85 + 171 = 256, and the unit starts at 257; without either it runs from 4 to 334,
    // and the unit starts at 354.
    c.larguraDescricao = usaCodigoBarra ? (calculaSt ? 171 : 240) : (calculaSt ? 250 : 330);
    // Tax substitution needs two more columns, at 505 and 547, so the others move left by 97 to 99
    // pixels. Without it the packaging column itself stands at 547.
    if (calculaSt) {
        c.unidade = 257;
        c.preco = 277;
        c.frete = 335;
        c.laminado = 386;
        c.embalagem = 448;
    } else {
        c.unidade = 354;
        c.preco = 374;
        c.frete = 432;
        c.laminado = 485;
        c.embalagem = 547;
    }
    return c;
}

namespace {

// Builds the query of the printed list, with one row per item, or per item and bar code. It starts
// from the list header with left joins, so a list without items still gives one row, with the
// header filled and the item columns null.
QString sqlLista(const QString& ordem, bool porEmail, bool codigoBarra)
{
    // With the bar-code column a product is listed once per bar code; without
    // it, once (its lines would only repeat).
    QString ordenacao = ordem == QStringLiteral("Descrição") ? QStringLiteral("PR.DESCRICAO, I.SEQ")
                                                              : QStringLiteral("I.PRODUTO, I.SEQ");
    // Group and subgroup go in front of the chosen order, which then applies within each subgroup.
    if (porEmail)
        ordenacao = QStringLiteral("PR.GRUPO, PR.SUBGRUPO, ") + ordenacao;
    // Comes last, so that the bar codes of one item stay next to each other in their own sequence.
    if (codigoBarra)
        ordenacao += QStringLiteral(", PRB.SEQ");
    // The four texts are filled in by one call: %1 the observation columns, %2 the order, %3 the
    // bar-code column and %4 its join. Without bar codes %3 is a typed null, so PRB_CODIGO_BARRA
    // exists in the result either way.
    return QStringLiteral(
               "SELECT L.NUMERO AS L_NUMERO, L.NUMERO_LISTA AS L_NUMERO_LISTA, L.DESCRICAO_LISTA AS L_DESCRICAO_LISTA, "
               "L.DATA_INICIO_VIGENCIA AS L_DATA_INICIO_VIGENCIA, %1, L.VALOR_EMBALAGEM, "
               "I.PRODUTO AS I_PRODUTO, I.PRECO_VENDA AS I_PRECO_VENDA, I.IPI AS I_IPI, "
               "I.VALOR_SUBSTITUICAO_TRIBUTARIA AS I_VALOR_SUBSTITUICAO_TRIBUTARIA, "
               "I.VALOR_VENDA_TOTAL AS I_VALOR_VENDA_TOTAL, I.VALOR_FRETE, I.VALOR_VENDA_FRETE, "
               "I.VALOR_VENDA_LAMINADO, I.VALOR_LAMINADO, PR.DESCRICAO AS PR_DESCRICAO, PR.UNIDADE AS PR_UNIDADE, "
               "PR.REFERENCIA AS PR_REFERENCIA, PR.PESO_BRUTO AS PR_PESO_BRUTO, "
               "%3 AS PRB_CODIGO_BARRA, "
               "PR.GRUPO, G.DESCRICAO AS DESCRICAO_GRUPO, PR.SUBGRUPO, S.DESCRICAO AS DESCRICAO_SUBGRUPO "
               "FROM LISTA_TABELA_PRECO L "
               "LEFT JOIN IT_LISTA_TABELA_PRECO I ON I.EMPRESA = L.EMPRESA AND I.NUMERO = L.NUMERO "
               "LEFT JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO %4"
               "LEFT JOIN GRUPO_PRODUTO G ON G.EMPRESA = PR.EMPRESA AND G.CADASTRO = PR.GRUPO "
               "LEFT JOIN SUBGRUPO_PRODUTO S ON S.EMPRESA = PR.EMPRESA AND S.GRUPO = PR.GRUPO AND S.CADASTRO = PR.SUBGRUPO "
               "WHERE L.EMPRESA = :EMPRESA AND L.NUMERO = :NUMERO ORDER BY %2")
        .arg([] {
            QStringList c;
            // One number fills both markers: 3 gives "L.OBSERVACAO_03 AS L_OBSERVACAO_03", the
            // name the summary band asks for.
            for (int i = 1; i <= 14; ++i)
                c << QStringLiteral("L.OBSERVACAO_%1 AS L_OBSERVACAO_%1").arg(i, 2, 10, QLatin1Char('0'));
            return c.join(QStringLiteral(", "));
        }(),
             ordenacao,
             codigoBarra ? QStringLiteral("PRB.CODIGO_BARRA") : QStringLiteral("CAST(NULL AS VARCHAR(20))"),
             codigoBarra ? QStringLiteral("LEFT JOIN PRODUTO_CODIGO_BARRA PRB ON PRB.EMPRESA = I.EMPRESA AND "
                                          "PRB.PRODUTO = I.PRODUTO ")
                         : QString());
}

// Fills the bands from top to bottom, with y as the running position in the page header. Fields
// are bound by the column names and aliases of sqlLista, so renaming one there means renaming it
// here.
void montarLista(report::Layout& l, const ColunasImpressaoLista& c, const QString& emailUsuario)
{
    using report::px;
    Parsis& p = ParsisEmpresaAtual();
    l.page.paper = QPageSize::A4;
    l.page.margins = QMarginsF(px(38), px(38), px(38), px(38));
    l.font = QFont(QStringLiteral("Times New Roman"));
    l.font.setPointSizeF(px(13));
    l.printIfEmpty = true;
    const double w = px(718);
    const double h = px(15);
    report::Band& cab = l.pageHeader;
    double y = 0;
    const auto texto = [&p](const char* c) { return p.valor(QString::fromLatin1(c)).toString(); };
    // The company's logo, centred above its name.
    const QImage logo = LogomarcaEmpresa(EmpresaAtual);
    // Without a logo y stays at 0 and the company's name moves up to the top edge; with one,
    // everything below starts 52 pixels lower.
    if (!logo.isNull()) {
        cab.addImage({w / 2 - px(60), y, px(120), px(50)}, logo);
        y += px(52);
    }
    cab.addLabel({0, y, w, px(18)}, texto("INSTITUICAO"), Qt::AlignHCenter).setBold();
    y += px(20);
    cab.addLabel({0, y, px(420), h}, QStringLiteral("Endereço.: ") + texto("ENDERECO") + QStringLiteral(", ") + texto("NUMERO"));
    cab.addLabel({px(430), y, px(288), h}, QStringLiteral("Bairro.: ") + texto("BAIRRO"));
    y += h;
    cab.addLabel({0, y, px(420), h}, QStringLiteral("Cidade...: ") + texto("CIDADE") + QStringLiteral(" - ") + texto("ESTADO"));
    cab.addLabel({px(430), y, px(288), h}, QStringLiteral("Fone...: ") + texto("FONE"));
    y += h;
    // The user's own address is printed when there is one, otherwise the company's.
    const QString email = emailUsuario.trimmed().isEmpty() ? texto("EMAIL") : emailUsuario;
    cab.addLabel({0, y, px(420), h}, QStringLiteral("Email....: ") + email);
    cab.addLabel({px(430), y, px(288), h}, QStringLiteral("Fax....: ") + texto("FAX"));
    y += h;
    cab.addLabel({0, y, px(420), h}, QStringLiteral("CNPJ.....: ") + texto("CNPJ"));
    cab.addLabel({px(430), y, px(180), h}, QStringLiteral("Insc. Estadual.: ") + texto("IE"));
    cab.addSystemText({px(618), y, px(100), h}, QStringLiteral("Página..: {page}"), Qt::AlignRight);
    y += h + 2;
    cab.addLine(y);
    y += 3;
    cab.addField({0, y, w, h}, QStringLiteral("L_DESCRICAO_LISTA")).setBold();
    y += h;
    cab.addLabel({0, y, px(60), h}, QStringLiteral("Nº Lista "));
    cab.addField({px(60), y, px(200), h}, QStringLiteral("L_NUMERO_LISTA"));
    cab.addLabel({px(300), y, px(150), h}, QStringLiteral("Em vigor a partir de "));
    cab.addField({px(450), y, px(120), h}, QStringLiteral("L_DATA_INICIO_VIGENCIA"), QStringLiteral("dd/mm/yyyy"));
    y += h + 2;
    cab.addLine(y);
    // Set only now, because the height depends on whether a logo was drawn.
    cab.height = y + 3;

    // Column captions of two lines and the detail line.
    report::Band& col = l.columnHeader;
    report::Band& d = l.detail;
    // Places caption and field with the same edge, width and alignment, so a column's heading and
    // its values can't drift apart.
    const auto coluna = [&](double x, double largura, const QString& linha1, const QString& linha2, const QString& campo,
                            const QString& mascara, Qt::Alignment a) {
        col.addLabel({px(x), 0, px(largura), h}, linha1, a);
        if (!linha2.isEmpty())
            col.addLabel({px(x), h, px(largura), h}, linha2, a);
        d.addField({px(x), 0, px(largura), h}, campo, mascara, a);
    };
    const Qt::Alignment direita = Qt::AlignRight;
    const QString valor = QStringLiteral(",0.00");
    // Runs from 4 to 82, just short of the description, which starts at 85 in this case.
    if (c.codigoBarra)
        coluna(4, 78, QStringLiteral("Código Barra"), {}, QStringLiteral("PRB_CODIGO_BARRA"), {}, Qt::AlignLeft);
    coluna(c.descricao, c.larguraDescricao, QStringLiteral("Descrição do Produto"), {}, QStringLiteral("PR_DESCRICAO"), {},
           Qt::AlignLeft);
    coluna(c.unidade, 20, QStringLiteral("UN"), {}, QStringLiteral("PR_UNIDADE"), {}, Qt::AlignLeft);
    coluna(c.preco, 55, QStringLiteral("Preço"), {}, QStringLiteral("I_PRECO_VENDA"), valor, direita);
    coluna(c.frete, 50, QStringLiteral("Valor"), QStringLiteral("Frete"), QStringLiteral("VALOR_FRETE"), valor, direita);
    coluna(c.laminado, 58, QStringLiteral("Valor"), QStringLiteral("Laminado"), QStringLiteral("VALOR_LAMINADO"), valor,
           direita);
    coluna(c.embalagem, 54, QStringLiteral("Valor"), QStringLiteral("Emb."), QStringLiteral("VALOR_EMBALAGEM"), valor,
           direita);
    if (c.substituicao) {
        coluna(505, 40, QStringLiteral("S.T."), {}, QStringLiteral("I_VALOR_SUBSTITUICAO_TRIBUTARIA"),
               QStringLiteral("0.00"), direita);
        coluna(547, 54, QStringLiteral("Preço"), QStringLiteral("Total"), QStringLiteral("I_VALOR_VENDA_TOTAL"), valor,
               direita);
    }
    // The last two columns stand still in all combinations: 604 to 658, then 661 to 718, the full
    // width of the page area.
    coluna(604, 54, QStringLiteral("Total  +"), QStringLiteral("Emb."), QStringLiteral("VALOR_VENDA_FRETE"), valor, direita);
    coluna(661, 57, QStringLiteral("Total"), {}, QStringLiteral("VALOR_VENDA_LAMINADO"), valor, direita);
    col.height = 2 * h + 2;
    col.addLine(2 * h + 1);
    d.height = h;

    report::Band& s = l.summary;
    s.addLine(2);
    s.addLabel({0, 6, w, h}, QStringLiteral("Condições Gerais de Venda")).setBold();
    // The heading takes the first line and observation i the line at 6 + i * h. The fourteenth
    // ends at 6 + 15 * h, which is the height of the band; another observation needs a larger
    // height too.
    for (int i = 1; i <= 14; ++i)
        s.addField({0, 6 + i * h, w, h}, QStringLiteral("L_OBSERVACAO_%1").arg(i, 2, 10, QLatin1Char('0')));
    s.height = 6 + 15 * h;
    l.pageFooter.addLine(2);
    l.pageFooter.height = 6;
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

// Transaction and query are members because the report reads its rows through them after the
// constructor has returned. The object must therefore live until printing or saving is done.
RelatorioListaTabelaPreco::RelatorioListaTabelaPreco(int empresa, int numero, const QString& ordem, bool porEmail)
    : empresa_(empresa)
{
    tr_ = std::make_unique<db::Transaction>(dm->Interbase, db::readCommittedNoWait());
    tr_->start();
    const Parsis& p = ParsisEmpresaAtual();
    // The same setting is passed to PosicoesColunasLista below. If only the query had it, products
    // would repeat for each bar code with no column to show why.
    dados_ = std::make_unique<db::Query>(*tr_, sqlLista(ordem, porEmail, p.ativo(QStringLiteral("USA_CODIGO_BARRA_PRODUTO"))));
    dados_->setInt(QStringLiteral("EMPRESA"), empresa);
    dados_->setInt(QStringLiteral("NUMERO"), numero);
    dados_->open();
    fonte_.definir(dados_.get());
    relatorio_.setDataSource(&fonte_);
    relatorio_.setTitle(QStringLiteral("Lista da Tabela de Preço"));
    QString email;
    // Without an open user record the address stays empty and montarLista falls back on the
    // company's.
    if (dm->qrusuario && dm->qrusuario->isActive() && !dm->qrusuario->isEmpty())
        email = dm->qrusuario->field(QStringLiteral("EMAIL")).asString();
    montarLista(relatorio_.layout(),
                PosicoesColunasLista(p.ativo(QStringLiteral("USA_CODIGO_BARRA_PRODUTO")),
                                     p.ativo(QStringLiteral("CALCULA_ST_LISTA_TABELA_PRECO"))),
                email);
}

// Members are destroyed in reverse order of declaration: report and data source first, then the
// query, and the transaction last. The order in the class has to stay that way.
RelatorioListaTabelaPreco::~RelatorioListaTabelaPreco() = default;

// True only when the list itself is not found, because a list without items still gives its header
// row.
bool RelatorioListaTabelaPreco::vazio() const
{
    return dados_->isEmpty();
}

// Checks the base folder, writes the PDF and hands its path on. The report is passed in already
// built, so its company and order were settled by the caller.
bool EnviarListaTabelaPrecoPorEmail(RelatorioListaTabelaPreco& lista, int numero, const QString& pastaServidor)
{
    const QString pasta = QDir::fromNativeSeparators(PastaTemporariaListaPreco(pastaServidor));
    // The base folder is expected to exist and is not created here; only the company's folder
    // inside it is.
    if (!QDir(pasta).exists()) {
        MensagemAtencao(QStringLiteral("O Sistema não Conseguiu Localizar o Diretório Temporário no Servidor. "
                                       "Verifique...\r\n\r\nDiretório..:  ") +
                        QDir::toNativeSeparators(pasta));
        return false;
    }
    // Lists of the same number in several companies: each company's in its
    // own folder, so one being mailed is never replaced by another's.
    const QString daEmpresa = PastaDaEmpresa(pasta, lista.empresa());
    QDir().mkpath(daEmpresa);
    const QString arquivo = QDir(daEmpresa).filePath(QStringLiteral("Lista_Tabela_Preco_%1.pdf").arg(numero));
    QString erro;
    if (!lista.relatorio().savePdf(arquivo, &erro)) {
        MensagemAtencao(erro);
        return false;
    }
    // Reached only with the PDF written. True tells that it was handed on, not that a message was
    // sent.
    EnviarEmailRelatorio(QStringLiteral("Lista da Tabela de Preço Nº  %1").arg(numero), QString(), {QString()},
                         {QDir::toNativeSeparators(arquivo)});
    return true;
}
