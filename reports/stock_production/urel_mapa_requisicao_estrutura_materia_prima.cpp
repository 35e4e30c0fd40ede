#include "reports/stock_production/urel_mapa_requisicao_estrutura_materia_prima.h"

#include "frames/relatorio_filtros.h"
#include "platform/ui/key_filter.h"
#include "services/globais.h"

#include <QCheckBox>
#include <QGroupBox>

Tfrmrel_mapa_requisicao_estrutura_materia_prima::Tfrmrel_mapa_requisicao_estrutura_materia_prima(QWidget* pai)
    : TRelatorioRequisicaoMaterial(QStringLiteral("frmrel_mapa_requisicao_estrutura_materia_prima"),
                                   QStringLiteral("Mapa das Requisições pela Estrutura dos Materiais..."), pai)
{
    adicionarFaixaMaterial();
    rgstatus = adicionarOpcoes(QStringLiteral("rgstatus"), QStringLiteral(" Filtrar por:  "),
                               {QStringLiteral("Pendente"), QStringLiteral("Concluído"), QStringLiteral("Todos")}, 2);
    cblistar_preco_custo =
        adicionarCaixa(QStringLiteral("cblistar_preco_custo"), QStringLiteral("Listar o Preço de Custo"), false);
    // Neither the status nor the cost column is reset by "&Limpar".
    manterNoLimpar({rgstatus.grupo, cblistar_preco_custo});
    cbordenar_descricao =
        adicionarCaixa(QStringLiteral("cbordenar_descricao"), QStringLiteral("Ordenar pela Descrição"), true);
    definirAposSaida(AposSaida::FecharTela);
    montarLayout(adicionarLayout(QStringLiteral("qr_windows")), false);
    montarLayout(adicionarLayout(QStringLiteral("qr_dos"), true), false);
    montarLayout(adicionarLayout(QStringLiteral("qr_windows_material")), true);
    concluirMontagem();
    teclas()->removeActions(Qt::Key_F10);
}

QString Tfrmrel_mapa_requisicao_estrutura_materia_prima::montarTitulo()
{
    static const char* const titulos[] = {"Mapa das Requisições Pendentes de ", "Mapa das Requisições Concluídas de ",
                                          "Mapa das Requisições de "};
    return QString::fromUtf8(titulos[qBound(0, rgstatus.indice(), 2)]) + periodo.inicial->texto()
           + QStringLiteral(" até ") + periodo.final->texto();
}

void Tfrmrel_mapa_requisicao_estrutura_materia_prima::antesDoDestino()
{
    // Text printing only for the structure layout.
    definirTextoNoDestino(porEstrutura());
}

LayoutRelatorio* Tfrmrel_mapa_requisicao_estrutura_materia_prima::escolherLayout()
{
    if (!porEstrutura())
        return layoutRelatorio(QStringLiteral("qr_windows_material"));
    return layoutRelatorio(ImpressaoDos == 2 ? QStringLiteral("qr_dos") : QStringLiteral("qr_windows"));
}

// Unordered by description, the rows come by the codes of their groups, so
// that each structure or material prints once with one total.
void Tfrmrel_mapa_requisicao_estrutura_materia_prima::montarConsulta(SqlRelatorio& sql)
{
    precoCusto_ = cblistar_preco_custo->isChecked();
    const bool ordenar = cbordenar_descricao->isChecked();
    const QString custos = QStringLiteral("SUM(I.QUANTIDADE) I_QUANTIDADE, M.COMPRA_CUSTO_MEDIO M_COMPRA_CUSTO_MEDIO, "
                                          "M.PRECO_CUSTO M_PRECO_CUSTO, "
                                          "SUM(I.QUANTIDADE * M.COMPRA_CUSTO_MEDIO) VALOR_TOTAL");
    if (porEstrutura())
        sql << QStringLiteral("SELECT M.ESTRUTURA M_ESTRUTURA, E.DESCRICAO E_DESCRICAO, M.CADASTRO M_CADASTRO, "
                              "M.DESCRICAO M_DESCRICAO, M.UNIDADE M_UNIDADE, R.NUMERO R_NUMERO, ")
                   + custos;
    else
        sql << QStringLiteral("SELECT I.MATERIA_PRIMA I_MATERIA_PRIMA, M.DESCRICAO M_DESCRICAO, R.NUMERO R_NUMERO, "
                              "R.EMISSAO R_EMISSAO, ")
                   + custos;
    sql << QStringLiteral("FROM REQUISICAO_MATERIAL R")
        << QStringLiteral("LEFT JOIN IT_REQUISICAO_MATERIAL I ON I.EMPRESA = R.EMPRESA AND I.NUMERO = R.NUMERO")
        << QStringLiteral("LEFT JOIN PRODUTO M ON M.EMPRESA = I.EMPRESA AND M.CADASTRO = I.MATERIA_PRIMA")
        << QStringLiteral("LEFT JOIN ESTRUTURA_MATERIA_PRIMA E ON E.EMPRESA = M.EMPRESA AND E.CADASTRO = M.ESTRUTURA");
    condicoesRequisicao(sql);
    if (rgstatus.indice() == 0 || rgstatus.indice() == 1) {
        sql << QStringLiteral("AND R.STATUS = :STATUS");
        sql.parametro(QStringLiteral("STATUS"),
                      rgstatus.indice() == 0 ? QStringLiteral("Pendente") : QStringLiteral("Concluído"));
    }
    if (porEstrutura())
        sql << QStringLiteral("GROUP BY M.ESTRUTURA, R.NUMERO, E.DESCRICAO, M.CADASTRO, M.DESCRICAO, M.UNIDADE, "
                              "M.COMPRA_CUSTO_MEDIO, M.PRECO_CUSTO")
            << (ordenar ? QStringLiteral("ORDER BY E.DESCRICAO, M.ESTRUTURA, R.NUMERO, M.DESCRICAO, M.CADASTRO, M.UNIDADE")
                        : QStringLiteral("ORDER BY M.ESTRUTURA, R.NUMERO, M.CADASTRO"));
    else
        sql << QStringLiteral("GROUP BY R.NUMERO, R.EMISSAO, M.COMPRA_CUSTO_MEDIO, I.MATERIA_PRIMA, M.DESCRICAO, "
                              "M.PRECO_CUSTO")
            << (ordenar ? QStringLiteral("ORDER BY M.DESCRICAO, I.MATERIA_PRIMA, R.NUMERO, R.EMISSAO")
                        : QStringLiteral("ORDER BY I.MATERIA_PRIMA, R.NUMERO, R.EMISSAO"));
}

void Tfrmrel_mapa_requisicao_estrutura_materia_prima::montarLayout(LayoutRelatorio& lr, bool porMaterial)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    const bool texto = lr.texto;
    if (texto)
        l.page.columns = 80;
    else
        l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const QString mascara = QStringLiteral(",0.000");
    // Graphic positions in pixels, text positions in characters.
    const auto ret = [texto](double x, double largura, double y = 0) {
        return texto ? QRectF(x, y, largura, 1) : QRectF(px(x), px(y), px(largura), px(13));
    };
    const double linha = texto ? 1 : px(13);
    const auto custo = [this](const report::Context& c) {
        return c.value(precoCusto_ ? QStringLiteral("M_PRECO_CUSTO") : QStringLiteral("M_COMPRA_CUSTO_MEDIO"));
    };
    const auto tituloCusto = [this](const report::Context&) {
        return precoCusto_ ? QStringLiteral("Preço Custo") : QStringLiteral("Custo Médio");
    };
    l.columnHeader.height = texto ? 2 : linha + px(4);
    l.detail.height = linha;
    // Quantity and value columns; the text layout prints quantities only.
    double xQuantidade = 0, largQuantidade = 0, xValor = 0;
    if (texto) {
        l.columnHeader.addLabel(ret(0, 10), QStringLiteral("Código"));
        l.columnHeader.addLabel(ret(11, 45), QStringLiteral("Descrição da Matéria - Prima"));
        l.columnHeader.addLabel(ret(57, 4), QStringLiteral("UN"));
        l.columnHeader.addLabel(ret(62, 17), QStringLiteral("Quantidade"), Qt::AlignRight);
        MontarRegraRelatorio(l, l.columnHeader, 1, true);
        l.detail.addField(ret(0, 10), QStringLiteral("M_CADASTRO"), QString(), Qt::AlignRight);
        l.detail.addField(ret(11, 45), QStringLiteral("M_DESCRICAO"));
        l.detail.addField(ret(57, 4), QStringLiteral("M_UNIDADE"));
        l.detail.addField(ret(62, 17), QStringLiteral("I_QUANTIDADE"), mascara, Qt::AlignRight);
        xQuantidade = 62, largQuantidade = 17;
    } else if (!porMaterial) {
        const struct {
            const char* titulo;
            const char* campo;
            double x, largura;
            Qt::Alignment a;
        } colunas[] = {{"Requisição", "R_NUMERO", 0, 55, Qt::AlignRight},
                       {"Código", "M_CADASTRO", 60, 50, Qt::AlignRight},
                       {"Descrição do Material", "M_DESCRICAO", 115, 250, Qt::AlignLeft},
                       {"UN", "M_UNIDADE", 370, 30, Qt::AlignLeft},
                       {nullptr, nullptr, 405, 90, Qt::AlignRight},
                       {"Quantidade", "I_QUANTIDADE", 500, 95, Qt::AlignRight},
                       {"Valor Total", "VALOR_TOTAL", 600, 110, Qt::AlignRight}};
        for (const auto& c : colunas) {
            if (!c.titulo) {
                l.columnHeader.addComputed(ret(c.x, c.largura), tituloCusto, QString(), c.a).setBold();
                l.detail.addComputed(ret(c.x, c.largura), custo, mascara, c.a);
                continue;
            }
            l.columnHeader.addLabel(ret(c.x, c.largura), QString::fromUtf8(c.titulo), c.a).setBold();
            l.detail.addField(ret(c.x, c.largura), QString::fromLatin1(c.campo), c.x >= 500 ? mascara : QString(), c.a);
        }
        xQuantidade = 500, largQuantidade = 95, xValor = 600;
    } else {
        l.columnHeader.addLabel(ret(0, 70), QStringLiteral("Requisição"), Qt::AlignRight).setBold();
        l.columnHeader.addLabel(ret(80, 80), QStringLiteral("Data"), Qt::AlignHCenter).setBold();
        l.columnHeader.addComputed(ret(300, 100), tituloCusto, QString(), Qt::AlignRight).setBold();
        l.columnHeader.addLabel(ret(405, 95), QStringLiteral("Quantidade"), Qt::AlignRight).setBold();
        l.columnHeader.addLabel(ret(505, 110), QStringLiteral("Valor Total"), Qt::AlignRight).setBold();
        l.detail.addField(ret(0, 70), QStringLiteral("R_NUMERO"), QString(), Qt::AlignRight);
        l.detail.addField(ret(80, 80), QStringLiteral("R_EMISSAO"), QStringLiteral("dd/mm/yyyy"), Qt::AlignHCenter);
        l.detail.addComputed(ret(300, 100), custo, mascara, Qt::AlignRight);
        l.detail.addField(ret(405, 95), QStringLiteral("I_QUANTIDADE"), mascara, Qt::AlignRight);
        l.detail.addField(ret(505, 110), QStringLiteral("VALOR_TOTAL"), mascara, Qt::AlignRight);
        xQuantidade = 405, largQuantidade = 95, xValor = 505;
    }
    if (!texto)
        l.columnHeader.addLine(linha + px(2));
    const double y = texto ? 1 : 3;
    const auto totais = [&](report::Band& b, const QString& rotulo) {
        b.height = texto ? 2 : linha + px(4);
        if (texto)
            MontarRegraRelatorio(l, b, 0, true);
        else
            b.addLine(px(1), px(xQuantidade));
        b.addLabel(ret(texto ? 11 : xQuantidade - 310, texto ? 50 : 305, y), rotulo, Qt::AlignRight).setBold();
        b.addTotal(ret(xQuantidade, largQuantidade, y), report::TotalKind::Sum, QStringLiteral("I_QUANTIDADE"), mascara)
            .setBold();
        if (!texto)
            b.addTotal(ret(xValor, 110, y), report::TotalKind::Sum, QStringLiteral("VALOR_TOTAL"), mascara).setBold();
    };
    const QString codigo = QString::fromLatin1(porMaterial ? "I_MATERIA_PRIMA" : "M_ESTRUTURA");
    const QString descricao = QString::fromLatin1(porMaterial ? "M_DESCRICAO" : "E_DESCRICAO");
    auto& g = l.addGroup(porMaterial ? QStringLiteral("material") : QStringLiteral("estrutura"), {codigo});
    g.header.height = texto ? 1 : linha + px(3);
    g.header.addComputed(ret(0, texto ? 79 : 600, texto ? 0 : 2),
                         [codigo, descricao](const report::Context& c) {
                             return c.text(codigo) + QStringLiteral(" - ") + c.text(descricao);
                         })
        .setBold();
    totais(g.footer, porMaterial ? QStringLiteral("T.O.T.A.L    M.A.T.É.R.I.A    P.R.I.M.A...:")
                                 : QStringLiteral("T.O.T.A.L    S.U.B.G.R.U.P.O...:"));
    totais(l.summary, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"));
    MontarRodapePadrao(l);
}
