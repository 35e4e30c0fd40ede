/*
 * Prints the e-mail addresses of customers, suppliers and representatives, grouped by party. Each
 * checked box adds one SELECT, described by a row of a constant table, to a UNION whose columns
 * feed the layout built in the constructor. The filter check has to pass before the query is
 * built, because at least one SELECT is needed. The sort order and the layout's groups depend on
 * each other: rows of one party must arrive together.
 */
#include "parties/urel_mapa_lista_email.h"

#include "services/globais.h"
#include "services/mensagens.h"

#include <QCheckBox>
#include <QLineEdit>

#include <limits>

namespace {

// Describes one SELECT of the union: where the address is read and how its rows are labelled,
// sorted and limited.
struct BlocoListaEmail {
    const char* tabela;
    // Printed nowhere by the layout, but it is the first sort column and part of both group keys.
    // The query casts it to 13 characters, exactly the length of "Representante".
    const char* tipo;
    // Sorts the addresses within one party; the cast to VARCHAR(1) leaves room for a single
    // character.
    const char* ordem;
    // Cast to 17 characters, which "Depto de Compras:" and "Depto Financeiro:" fill completely; a
    // longer label needs a wider cast.
    const char* tipoEmail;
    // Used both as the selected address and in the test that skips blank ones.
    const char* coluna;
    const char* faixa; // range parameters: <faixa>_INICIAL, <faixa>_FINAL
    // When false, the SELECT returns a null FONE_02, so that all branches of the union keep the
    // same columns.
    bool fone02;
};

// In the order of the listing: customer main, purchasing, finance, supplier, representative.
const BlocoListaEmail blocosListaEmail[] = {
    {"CLIENTE", "Cliente", "1", "NFe:", "EMAIL", "CLIENTE", true},
    {"CLIENTE", "Cliente", "2", "Depto de Compras:", "EMAIL_DEPTO_COMPRAS", "CLIENTE", true},
    {"CLIENTE", "Cliente", "3", "Depto Financeiro:", "EMAIL_DEPTO_FINANCEIRO", "CLIENTE", true},
    {"FORNECEDOR", "Fornecedor", "1", "Fornecedor:", "EMAIL", "FORNECEDOR", true},
    {"REPRESENTANTE_VENDA", "Representante", "1", "Representante:", "EMAIL", "REPRESENTANTE", false},
};

// A final code left empty sets no upper bound.
int limiteFinal(const CampoCodigoRelatorio* campo)
{
    // Tests the text and not the value, so a typed 0 stays a real bound. An initial code of 5 with
    // an empty final one gives 5 to 2147483647.
    return campo->edit->text().trimmed().isEmpty() ? std::numeric_limits<int>::max() : campo->valor();
}

} // namespace

Tfrmrel_mapa_lista_email::Tfrmrel_mapa_lista_email(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_lista_email"), QStringLiteral("Mapa dos Emails para Contato..."),
                     pai)
{
    const auto clientes = adicionarFaixaCodigos(
        QStringLiteral("cliente"), QStringLiteral("nome_cliente"), cadastros::cliente(),
        {QStringLiteral("Cliente Inicial"), QStringLiteral("Cliente Final")},
        {QStringLiteral("Nome do Cliente Inicial"), QStringLiteral("Nome do Cliente Final")});
    edtcliente_inicial = clientes.inicial;
    edtcliente_final = clientes.final;
    const auto fornecedores = adicionarFaixaCodigos(
        QStringLiteral("fornecedor"), QStringLiteral("nome_fornecedor"), cadastros::fornecedor(),
        {QStringLiteral("Fornec. Inicial"), QStringLiteral("Fornec. Final")},
        {QStringLiteral("Nome do Fornecedor Inicial"), QStringLiteral("Nome do Fornecedor Final")});
    edtfornecedor_inicial = fornecedores.inicial;
    edtfornecedor_final = fornecedores.final;
    const auto representantes = adicionarFaixaCodigos(
        QStringLiteral("representante"), QStringLiteral("nome_representante"), cadastros::representanteVenda(),
        {QStringLiteral("Repres. Inicial"), QStringLiteral("Repres. Final")},
        {QStringLiteral("Razão Social / Nome do Representante Inicial"),
         QStringLiteral("Razão Social / Nome do Representante Final")});
    edtrepresentante_inicial = representantes.inicial;
    edtrepresentante_final = representantes.final;
    cbcliente_nfe = adicionarCaixa(QStringLiteral("cbcliente_nfe"), QStringLiteral("Cliente - NFe"), true);
    cbcliente_compras =
        adicionarCaixa(QStringLiteral("cbcliente_compras"), QStringLiteral("Cliente - Depto de Compras"), true);
    cbcliente_financeiro =
        adicionarCaixa(QStringLiteral("cbcliente_financeiro"), QStringLiteral("Cliente - Depto Financeiro"), true);
    cbfornecedor = adicionarCaixa(QStringLiteral("cbfornecedor"), QStringLiteral("Fornecedor"), true);
    cbrepresentante = adicionarCaixa(QStringLiteral("cbrepresentante"), QStringLiteral("Representante"), true);
    cbinativo = adicionarCaixa(QStringLiteral("cbinativo"), QStringLiteral("Listar os Inativos"), false);
    cbordem = adicionarCaixa(QStringLiteral("cbordem"), QStringLiteral("Ordenar pela Ordem Alfabética"), true);

    qr_lista_email = &adicionarLayout(QStringLiteral("qr_lista_email"));
    montarLayout(qr_lista_email->relatorio.layout());
    definirTextoNoDestino(false);
    concluirMontagem();
}

void Tfrmrel_mapa_lista_email::montarLayout(report::Layout& l)
{
    using report::mm;
    using report::px;
    l.page.margins = QMarginsF(mm(8), mm(8), mm(8), mm(8));
    l.font = report::defaultFont(8);
    MontarCabecalhoPadrao(l);

    const double w = l.width();
    const double linha = px(14);
    // The phone columns are placed from the right edge, 110 px apart and 105 px wide, which leaves
    // 5 px between them; the name gets whatever width remains.
    const double xNome = px(70), xFone1 = w - px(330), xFone2 = w - px(220), xCelular = w - px(110);
    auto& titulos = l.columnHeader;
    titulos.height = px(18);
    titulos.addLabel({0, 0, px(60), linha}, QStringLiteral("Código"), Qt::AlignRight).setBold();
    titulos.addLabel({xNome, 0, xFone1 - xNome, linha}, QStringLiteral("Razão Social / Nome")).setBold();
    titulos.addLabel({xFone1, 0, px(105), linha}, QStringLiteral("Fone 01")).setBold();
    titulos.addLabel({xFone2, 0, px(105), linha}, QStringLiteral("Fone 02")).setBold();
    titulos.addLabel({xCelular, 0, px(105), linha}, QStringLiteral("Celular")).setBold();

    l.addGroup(QStringLiteral("tipo"), {QStringLiteral("TIPO")});
    // TIPO belongs to the key because codes repeat between registers: customer 10 and supplier 10
    // are different parties.
    auto& parte = l.addGroup(QStringLiteral("cadastro"), {QStringLiteral("TIPO"), QStringLiteral("CADASTRO")});
    parte.header.height = px(20);
    parte.header.addLine(px(2));
    parte.header.addField({0, px(5), px(60), linha}, QStringLiteral("CADASTRO"), QString(), Qt::AlignRight).setBold();
    parte.header.addField({xNome, px(5), xFone1 - xNome - px(4), linha}, QStringLiteral("NOME")).setBold();
    parte.header.addField({xFone1, px(5), px(105), linha}, QStringLiteral("FONE_01"));
    parte.header.addField({xFone2, px(5), px(105), linha}, QStringLiteral("FONE_02"));
    parte.header.addField({xCelular, px(5), px(105), linha}, QStringLiteral("CELULAR"));

    auto& d = l.detail;
    d.height = linha;
    d.addField({xNome, 0, px(110), linha}, QStringLiteral("TIPO_EMAIL"));
    // One line is printed per address kind, with the address 5 px after its label. The column may
    // hold up to 400 characters, so the text wraps.
    d.addField({xNome + px(115), 0, w - xNome - px(115), linha}, QStringLiteral("EMAIL")).setWordWrap();

    l.summary.height = px(6);
    l.summary.addLine(px(3));
    MontarRodapePadrao(l);
}

QString Tfrmrel_mapa_lista_email::montarTitulo()
{
    return QStringLiteral("Mapa dos Emails para Contato");
}

void Tfrmrel_mapa_lista_email::validarFiltros()
{
    // With no box checked, montarConsulta would produce an ORDER BY with no SELECT before it.
    const bool algum = cbcliente_nfe->isChecked() || cbcliente_compras->isChecked() ||
                       cbcliente_financeiro->isChecked() || cbfornecedor->isChecked() || cbrepresentante->isChecked();
    if (!algum) {
        cbcliente_nfe->setFocus();
        MensagemAtencao(QStringLiteral("Nenhum tipo de Email selecionado. Verifique..."), true);
    }
}

void Tfrmrel_mapa_lista_email::montarConsulta(SqlRelatorio& sql)
{
    // Must keep the order of blocosListaEmail, since the same index picks the box and its block; a
    // new kind needs an entry in both and a higher loop limit.
    const QCheckBox* marcados[] = {cbcliente_nfe, cbcliente_compras, cbcliente_financeiro, cbfornecedor,
                                   cbrepresentante};
    bool primeiro = true;
    for (int i = 0; i < 5; ++i) {
        if (!marcados[i]->isChecked())
            continue;
        const BlocoListaEmail& b = blocosListaEmail[i];
        const QString tabela = QString::fromLatin1(b.tabela), coluna = QString::fromLatin1(b.coluna),
                      faixa = QString::fromLatin1(b.faixa);
        // The flag is needed because the first checked box may not be the first of the list: with
        // only supplier and representative checked, UNION appears once, between them.
        if (!primeiro)
            sql << QStringLiteral("UNION");
        primeiro = false;
        // The casts give each branch the same types and lengths, whatever the columns of the
        // different tables are. Both uses of %1 in the range condition take the same prefix,
        // giving :CLIENTE_INICIAL and :CLIENTE_FINAL.
        sql << QStringLiteral("SELECT CAST('%1' AS VARCHAR(13)) TIPO, CADASTRO, CAST(NOME AS VARCHAR(70)) NOME,")
                   .arg(QString::fromUtf8(b.tipo))
            << QStringLiteral("CAST('%1' AS VARCHAR(1)) ORDEM, CAST('%2' AS VARCHAR(17)) TIPO_EMAIL,")
                   .arg(QString::fromLatin1(b.ordem), QString::fromUtf8(b.tipoEmail))
            << QStringLiteral("CAST(%1 AS VARCHAR(400)) EMAIL, CAST(FONE AS VARCHAR(15)) FONE_01,").arg(coluna)
            << (b.fone02 ? QStringLiteral("CAST(FONE_02 AS VARCHAR(15)) FONE_02,")
                         : QStringLiteral("CAST(NULL AS VARCHAR(15)) FONE_02,"))
            << QStringLiteral("CAST(CELULAR AS VARCHAR(15)) CELULAR")
            << QStringLiteral("FROM ") + tabela
            << QStringLiteral("WHERE EMPRESA = :EMPRESA AND CADASTRO BETWEEN :%1_INICIAL AND :%1_FINAL").arg(faixa)
            << QStringLiteral("AND %1 IS NOT NULL AND %1 <> ' '").arg(coluna);
        // A null INATIVO is read as '1' and stays listed; compared directly with '2' it would give
        // unknown and drop the row.
        if (!cbinativo->isChecked())
            sql << QStringLiteral("AND COALESCE(INATIVO, '1') <> '2'");
    }
    // The numbers are column positions, as the union has no single table to name: 1 is TIPO, 2
    // CADASTRO, 3 NOME, 4 ORDEM. In the alphabetical order the code still comes before ORDEM, so
    // two parties with the same name do not mix their addresses and split the groups.
    sql << (cbordem->isChecked() ? QStringLiteral("ORDER BY 1, 3, 2, 4") : QStringLiteral("ORDER BY 1, 2, 3, 4"));

    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    // A range is bound only when one of its blocks is in the SQL, since otherwise its parameters
    // do not exist there. The three customer blocks share one pair, so it is set once.
    if (cbcliente_nfe->isChecked() || cbcliente_compras->isChecked() || cbcliente_financeiro->isChecked()) {
        sql.parametro(QStringLiteral("CLIENTE_INICIAL"), edtcliente_inicial->valor());
        sql.parametro(QStringLiteral("CLIENTE_FINAL"), limiteFinal(edtcliente_final));
    }
    if (cbfornecedor->isChecked()) {
        sql.parametro(QStringLiteral("FORNECEDOR_INICIAL"), edtfornecedor_inicial->valor());
        sql.parametro(QStringLiteral("FORNECEDOR_FINAL"), limiteFinal(edtfornecedor_final));
    }
    if (cbrepresentante->isChecked()) {
        sql.parametro(QStringLiteral("REPRESENTANTE_INICIAL"), edtrepresentante_inicial->valor());
        sql.parametro(QStringLiteral("REPRESENTANTE_FINAL"), limiteFinal(edtrepresentante_final));
    }
}
