#include "reports/sales_orders/urel_mapa_cliente.h"

#include "frames/maiusculas_digitadas.h"
#include "frames/relatorio_filtros.h"
#include "reports/sales_orders/regras_relatorios_clientes.h"
#include "services/globais.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>

namespace {

// Both codes of a range typed: only then does it limit the list.
bool FaixaInformada(const FaixaCodigosRelatorio& f)
{
    return !f.inicial->edit->text().trimmed().isEmpty() && !f.final->edit->text().trimmed().isEmpty();
}

} // namespace

Tfrmrel_mapa_cliente::Tfrmrel_mapa_cliente(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_cliente"), QStringLiteral("Mapa dos Clientes..."), pai)
{
    representante = adicionarFaixaRepresentantes(QStringLiteral("representante"), QStringLiteral("nome_representante"));
    estado = adicionarFaixaCodigosTexto(
        QStringLiteral("estado"), QStringLiteral("nome_estado"), cadastros::aliquotaEstado(), QString(), 2,
        {QStringLiteral("Estado Inicial"), QStringLiteral("Estado Final")},
        {QStringLiteral("Nome do Estado Inicial"), QStringLiteral("Nome do Estado Final")}, QStringLiteral("A"),
        QStringLiteral("Z"));
    MaiusculasDigitadas::instalar(estado.inicial->edit);
    MaiusculasDigitadas::instalar(estado.final->edit);
    atividade = adicionarFaixaCodigos(
        QStringLiteral("atividade"), QStringLiteral("descricao_atividade"), cadastros::ramoAtividade(),
        {QStringLiteral("Atividade Inicial"), QStringLiteral("Atividade Final")},
        {QStringLiteral("Descrição do Ramo de Atividade Inicial"),
         QStringLiteral("Descrição do Ramo de Atividade Final")});
    // The line of business starts empty: read with both bounds 0.
    adicionarPadrao([this] {
        atividade.inicial->buscar(0);
        atividade.final->buscar(0);
    });
    rgagrupar = adicionarOpcoes(QStringLiteral("rgagrupar"), QStringLiteral(" Agrupar por "),
                                {QStringLiteral("Estado"), QStringLiteral("Representante"),
                                 QStringLiteral("Ramo Atividade")},
                                1);
    rglistar = adicionarOpcoes(QStringLiteral("rglistar"), QStringLiteral(" Listar Somente  "),
                               {QStringLiteral("Pessoas Físicas"), QStringLiteral("Pessoas Jurídicas"),
                                QStringLiteral("Todos")},
                               2);
    cbemail = adicionarCaixa(QStringLiteral("cbemail"), QStringLiteral("Listar somente Clientes que possuem email"),
                             false);
    cbinativo = adicionarCaixa(QStringLiteral("cbinativo"), QStringLiteral("Listar os Inativos"), false);
    cbdetalhado = adicionarCaixa(QStringLiteral("cbdetalhado"), QStringLiteral("Listar os Clientes Detalhado"), false);
    cbordem = adicionarCaixa(QStringLiteral("cbordem"), QStringLiteral("Ordenar pela Ordem Alfabética"), true);
    montarGrafico(adicionarLayout(QStringLiteral("rlresumido")));
    montarTexto(adicionarLayout(QStringLiteral("qr_detalhado_dos"), true));
    concluirMontagem();
}

QString Tfrmrel_mapa_cliente::montarTitulo()
{
    return QStringLiteral("Mapa dos Clientes");
}

void Tfrmrel_mapa_cliente::montarConsulta(SqlRelatorio& sql)
{
    static const char* const grupos[] = {"C.ESTADO GRUPO, AE.NOME NOME_GRUPO", "C.VENDEDOR GRUPO, R.NOME NOME_GRUPO",
                                         "C.RAMO_ATIVIDADE GRUPO, RA.DESCRICAO NOME_GRUPO"};
    const int agrupar = std::max(rgagrupar.indice(), 0);
    // The address parts come apart and are joined by the listing's rule, so
    // that a missing number or district does not blank the whole address.
    sql << QStringLiteral("SELECT ") + QString::fromLatin1(grupos[agrupar])
               + QStringLiteral(", C.CADASTRO, C.NOME, C.CIDADE, C.ESTADO, C.FONE, C.EMAIL, C.CONTATO, "
                                "C.CNPJ_CPF, C.IE_RG, C.ENDERECO, C.NUMERO_ENDERECO, C.CEP, C.BAIRRO")
        << QStringLiteral("FROM CLIENTE C")
        << QStringLiteral("LEFT OUTER JOIN ALIQUOTA_ESTADO AE ON AE.EMPRESA = C.EMPRESA AND AE.ESTADO = C.ESTADO")
        << QStringLiteral("LEFT OUTER JOIN REPRESENTANTE_VENDA R ON R.EMPRESA = C.EMPRESA AND R.CADASTRO = C.VENDEDOR")
        << QStringLiteral("LEFT OUTER JOIN RAMO_ATIVIDADE RA ON RA.EMPRESA = C.EMPRESA AND RA.CADASTRO = C.RAMO_ATIVIDADE")
        << QStringLiteral("WHERE C.EMPRESA = :EMPRESA AND C.ESTADO BETWEEN :ESTADO_INICIAL AND :ESTADO_FINAL");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("ESTADO_INICIAL"), estado.inicial->edit->text());
    sql.parametro(QStringLiteral("ESTADO_FINAL"), estado.final->edit->text());
    if (FaixaInformada(representante)) {
        sql << QStringLiteral("AND C.VENDEDOR BETWEEN :REPRESENTANTE_INICIAL AND :REPRESENTANTE_FINAL");
        sql.parametro(QStringLiteral("REPRESENTANTE_INICIAL"), representante.inicial->valor());
        sql.parametro(QStringLiteral("REPRESENTANTE_FINAL"), representante.final->valor());
    }
    if (FaixaInformada(atividade)) {
        sql << QStringLiteral("AND C.RAMO_ATIVIDADE BETWEEN :ATIVIDADE_INICIAL AND :ATIVIDADE_FINAL");
        sql.parametro(QStringLiteral("ATIVIDADE_INICIAL"), atividade.inicial->valor());
        sql.parametro(QStringLiteral("ATIVIDADE_FINAL"), atividade.final->valor());
    }
    if (!cbinativo->isChecked())
        sql << QStringLiteral("AND C.INATIVO = '1'"); // only customers marked active
    if (cbemail->isChecked())
        sql << QStringLiteral("AND COALESCE(C.EMAIL, '') <> ''");
    if (rglistar.indice() == 0)
        sql << QStringLiteral("AND C.TIPO_PESSOA = 'Física'");
    else if (rglistar.indice() == 1)
        sql << QStringLiteral("AND C.TIPO_PESSOA = 'Jurídica'");
    const QString resto = QStringLiteral("C.CIDADE, C.ESTADO, C.FONE, C.EMAIL, C.CONTATO, C.CNPJ_CPF, C.IE_RG, "
                                         "C.ENDERECO, C.NUMERO_ENDERECO, C.CEP, C.BAIRRO");
    sql << QStringLiteral("GROUP BY 1, 2, C.CADASTRO, C.NOME, ") + resto;
    sql << (cbordem->isChecked() ? QStringLiteral("ORDER BY 2, 1, C.NOME, C.CADASTRO, ") + resto
                                 : QStringLiteral("ORDER BY 1, 2, C.CADASTRO, C.NOME, ") + resto);

    // The parts of the layouts that follow the choices of this run.
    const bool detalhado = cbdetalhado->isChecked();
    if (LayoutRelatorio* g = layoutRelatorio(QStringLiteral("rlresumido")))
        g->relatorio.layout().detail.height = report::px(detalhado ? 44 : 14);
}

LayoutRelatorio* Tfrmrel_mapa_cliente::escolherLayout()
{
    LayoutRelatorio* l = TRelatorioBase::escolherLayout();
    // The text layout ends the screen once output; the graphic one keeps it.
    definirAposSaida(l && l->texto ? AposSaida::FecharTela : AposSaida::Nada);
    return l;
}

void Tfrmrel_mapa_cliente::montarGrafico(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.page.orientation = QPageLayout::Landscape;
    l.page.margins = QMarginsF(report::mm(8), report::mm(8), report::mm(8), report::mm(8));
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const double h = px(14);
    const auto foraEstado = [this](const report::Context&) { return rgagrupar.indice() != 0; };
    const struct Coluna {
        const char* titulo;
        const char* campo;
        double x, largura;
        Qt::Alignment alinhamento;
    } colunas[] = {{"Código", "CADASTRO", 0, 50, Qt::AlignRight},
                   {"Razão Social / Nome do Cliente", "NOME", 56, 290, Qt::AlignLeft},
                   {"Cidade", "CIDADE", 350, 150, Qt::AlignLeft},
                   {"UF", "ESTADO", 504, 24, Qt::AlignLeft},
                   {"Fone", "FONE", 532, 100, Qt::AlignLeft},
                   {"Email do Cliente", "EMAIL", 636, 230, Qt::AlignLeft},
                   {"Contato", "CONTATO", 870, 170, Qt::AlignLeft}};
    l.columnHeader.height = h + px(3);
    l.detail.height = h;
    for (const Coluna& c : colunas) {
        const QRectF r{px(c.x), 0, px(c.largura), h};
        auto& t = l.columnHeader.addLabel(r, QString::fromUtf8(c.titulo), c.alinhamento).setBold();
        auto& f = l.detail.addField(r, QString::fromLatin1(c.campo), QString(), c.alinhamento);
        if (QByteArray(c.campo) == "ESTADO") {
            t.setPrintWhen(foraEstado);
            f.setPrintWhen(foraEstado);
        }
    }
    l.columnHeader.addLine(h + px(1));
    // The detailed lines under each customer.
    const auto detalhado = [this](const report::Context&) { return cbdetalhado->isChecked(); };
    const double y = h;
    l.detail.addLabel({px(56), y, px(50), h}, QStringLiteral("CNPJ/CPF:")).setBold().setPrintWhen(detalhado);
    l.detail.addField({px(108), y, px(120), h}, QStringLiteral("CNPJ_CPF")).setPrintWhen(detalhado);
    l.detail.addLabel({px(240), y, px(50), h}, QStringLiteral("I.E./R.G.:")).setBold().setPrintWhen(detalhado);
    l.detail.addField({px(292), y, px(120), h}, QStringLiteral("IE_RG")).setPrintWhen(detalhado);
    l.detail.addLabel({px(56), y + h, px(50), h}, QStringLiteral("Endereço:")).setBold().setPrintWhen(detalhado);
    l.detail.addComputed({px(108), y + h, px(700), h},
                         [](const report::Context& c) -> QVariant {
                             return relatoriosclientes::EnderecoListagem(c.text(QStringLiteral("ENDERECO")),
                                                                          c.text(QStringLiteral("NUMERO_ENDERECO")),
                                                                          c.text(QStringLiteral("BAIRRO")));
                         })
        .setPrintWhen(detalhado);
    l.detail.addLine(y + 2 * h + px(2)).setPrintWhen(detalhado);

    auto& g = l.addGroup(QStringLiteral("grupo"), QStringList{QStringLiteral("GRUPO")});
    g.header.height = h + px(4);
    g.header.addField({0, 0, px(50), h}, QStringLiteral("GRUPO"), QString(), Qt::AlignRight).setBold().setPointSize(8);
    g.header.addLabel({px(52), 0, px(10), h}, QStringLiteral("-")).setBold().setPointSize(8);
    g.header.addField({px(64), 0, px(400), h}, QStringLiteral("NOME_GRUPO")).setBold().setPointSize(8);
    g.header.addLine(h + px(2));
    g.footer.height = h + px(4);
    g.footer.addLine(px(1));
    g.footer.addComputed({px(56), px(3), px(440), h},
                         [](const report::Context& c) -> QVariant {
                             return QStringLiteral("TOTAL \"") + c.text(QStringLiteral("NOME_GRUPO")).trimmed()
                                    + QStringLiteral("\" ==>");
                         },
                         QString(), Qt::AlignRight)
        .setBold()
        .setName(QStringLiteral("qrldescricao_total_grupo"));
    g.footer.addTotal({px(500), px(3), px(60), h}, report::TotalKind::Count, QStringLiteral("CADASTRO"),
                      QStringLiteral("0"), Qt::AlignLeft)
        .setBold();
    l.summary.height = h + px(6);
    l.summary.addLabel({px(56), px(3), px(440), h}, QStringLiteral("TOTAL GERAL ==>"), Qt::AlignRight).setBold();
    l.summary.addTotal({px(500), px(3), px(60), h}, report::TotalKind::Count, QStringLiteral("CADASTRO"),
                       QStringLiteral("0"), Qt::AlignLeft)
        .setBold();
    MontarRodapePadrao(l);
}

void Tfrmrel_mapa_cliente::montarTexto(LayoutRelatorio& lr)
{
    report::Layout& l = lr.relatorio.layout();
    MontarCabecalhoPadrao(l);
    const struct Coluna {
        const char* titulo;
        const char* campo;
        double x, largura;
        Qt::Alignment alinhamento;
    } colunas[] = {{"Código", "CADASTRO", 0, 7, Qt::AlignRight},
                   {"Razão Social / Nome do Cliente", "NOME", 8, 45, Qt::AlignLeft},
                   {"Cidade", "CIDADE", 54, 25, Qt::AlignLeft},
                   {"UF", "ESTADO", 80, 3, Qt::AlignLeft},
                   {"Fone", "FONE", 84, 15, Qt::AlignLeft},
                   {"Contato", "CONTATO", 100, 30, Qt::AlignLeft}};
    l.columnHeader.height = 2;
    l.detail.height = 2;
    for (const Coluna& c : colunas) {
        const QRectF r{c.x, 0, c.largura, 1};
        l.columnHeader.addLabel(r, QString::fromUtf8(c.titulo), c.alinhamento);
        l.detail.addField(r, QString::fromLatin1(c.campo), QString(), c.alinhamento);
    }
    MontarRegraRelatorio(l, l.columnHeader, 1, true);
    l.detail.addLabel({8, 1, 5, 1}, QStringLiteral("End.:"));
    l.detail.addComputed({14, 1, 60, 1}, [](const report::Context& c) -> QVariant {
        return relatoriosclientes::EnderecoListagem(c.text(QStringLiteral("ENDERECO")),
                                                     c.text(QStringLiteral("NUMERO_ENDERECO")),
                                                     c.text(QStringLiteral("BAIRRO")));
    });
    l.detail.addLabel({75, 1, 6, 1}, QStringLiteral("Cnpj.:"));
    l.detail.addField({82, 1, 19, 1}, QStringLiteral("CNPJ_CPF"));
    l.detail.addLabel({102, 1, 12, 1}, QStringLiteral("Insc. Est..:"));
    l.detail.addField({115, 1, 18, 1}, QStringLiteral("IE_RG"));

    auto& g = l.addGroup(QStringLiteral("grupo"), QStringList{QStringLiteral("GRUPO")});
    g.header.height = 2;
    MontarRegraRelatorio(l, g.header, 0, true);
    g.header.addComputed({0, 1, 100, 1}, [](const report::Context& c) -> QVariant {
        return c.text(QStringLiteral("GRUPO")).trimmed() + QStringLiteral(" - ") + c.text(QStringLiteral("NOME_GRUPO"));
    });
    g.footer.height = 1;
    g.footer.addComputed({8, 0, 45, 1},
                         [this](const report::Context&) -> QVariant {
                             static const char* const rotulos[] = {"TOTAL   ESTADO ==> ", "TOTAL   REPRESENTANTE ==> ",
                                                                   "TOTAL   RAMO  ATIVIDADE ==> "};
                             return QString::fromLatin1(rotulos[std::max(rgagrupar.indice(), 0)]);
                         },
                         QString(), Qt::AlignRight);
    g.footer.addTotal({54, 0, 8, 1}, report::TotalKind::Count, QStringLiteral("CADASTRO"), QStringLiteral("0"),
                      Qt::AlignLeft);
    l.summary.height = 2;
    MontarRegraRelatorio(l, l.summary, 0, true);
    l.summary.addLabel({8, 1, 45, 1}, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"), Qt::AlignRight);
    l.summary.addTotal({54, 1, 8, 1}, report::TotalKind::Count, QStringLiteral("CADASTRO"), QStringLiteral("0"),
                       Qt::AlignLeft);
    MontarRodapePadrao(l);
}
