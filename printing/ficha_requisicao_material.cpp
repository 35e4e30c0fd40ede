#include "printing/ficha_requisicao_material.h"

#include "frames/formularios.h"
#include "printing/documentos_financeiros.h"
#include "platform/report/format.h"
#include "platform/report/preview.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"

namespace ficharequisicao {

const char* const sqlRequisicao =
    "SELECT R.NUMERO AS CADASTRO, R.NUMERO, R.FUNCIONARIO, F.NOME AS NOME_FUNCIONARIO, R.EMISSAO, I.MATERIA_PRIMA, "
    "I.DESCRICAO AS DESCRICAO_MATERIA_PRIMA, I.QUANTIDADE, R.PEDIDO_VENDA, P.CLIENTE AS P_CLIENTE, CL.NOME AS CL_NOME, "
    "CAST(SUBSTRING(R.OBSERVACAO FROM 1 FOR 500) AS VARCHAR(500)) AS OBSERVACAO, R.FORNECEDOR, "
    "FO.NOME AS NOME_FORNECEDOR, CAST(SUBSTRING(I.DETALHAMENTO FROM 1 FOR 240) AS VARCHAR(240)) AS DETALHAMENTO, "
    "PS.INSTITUICAO "
    "FROM REQUISICAO_MATERIAL R "
    "JOIN IT_REQUISICAO_MATERIAL I ON I.EMPRESA = R.EMPRESA AND I.NUMERO = R.NUMERO "
    "LEFT JOIN PEDIDO_VENDA P ON P.EMPRESA = R.EMPRESA AND P.NUMERO = R.PEDIDO_VENDA "
    "LEFT JOIN CLIENTE CL ON CL.EMPRESA = P.EMPRESA AND CL.CADASTRO = P.CLIENTE "
    "LEFT JOIN FUNCIONARIO F ON F.EMPRESA = R.EMPRESA AND F.CADASTRO = R.FUNCIONARIO "
    "LEFT JOIN FORNECEDOR FO ON FO.EMPRESA = R.EMPRESA AND FO.CADASTRO = R.FORNECEDOR "
    "LEFT JOIN PARSIS PS ON PS.EMPRESA = R.EMPRESA "
    "WHERE R.EMPRESA = :EMPRESA AND R.NUMERO = :CADASTRO ORDER BY R.NUMERO, I.DESCRICAO, I.SEQ";

constexpr double linha = 13;
constexpr double texto = 11;

QString juntar(const QVariantMap& r, const char* a, const char* b)
{
    return r.value(QString::fromLatin1(a)).toString() + QStringLiteral(" - ") + r.value(QString::fromLatin1(b)).toString();
}

// The head both layouts share; with `valores` the texts of the first row,
// otherwise fields of the current row. Answers the y below it.
double cabecalho(report::Band& b, double y, double largura, bool fornecedor, const QVariantMap* valores)
{
    const auto valor = [&](double x, double yy, double w, const QString& campo, const QString& mascara = QString()) {
        if (valores)
            b.addLabel({x, yy, w, texto}, report::formatValue(valores->value(campo), mascara));
        else
            b.addField({x, yy, w, texto}, campo, mascara);
    };
    const auto par = [&](double x, double yy, double w, const char* a, const char* c) {
        if (valores)
            b.addLabel({x, yy, w, texto}, juntar(*valores, a, c));
        else
            b.addComputed({x, yy, w, texto}, [a, c](const report::Context& ctx) {
                return QVariant(ctx.text(QString::fromLatin1(a)) + QStringLiteral(" - ") + ctx.text(QString::fromLatin1(c)));
            });
    };
    valor(0, y, largura, QStringLiteral("INSTITUICAO"));
    b.elements.back().setBold().setPointSize(10);
    y += linha + 2;
    if (valores)
        b.addLabel({0, y, largura, 14}, QStringLiteral("Requisição de Materiais Nº ") +
                                            valores->value(QStringLiteral("NUMERO")).toString())
            .setBold()
            .setPointSize(11);
    else {
        b.addLabel({0, y, 170, 14}, QStringLiteral("Requisição de Materiais Nº")).setBold().setPointSize(11);
        b.addField({172, y, 100, 14}, QStringLiteral("NUMERO")).setBold().setPointSize(11);
    }
    y += 18;
    if (fornecedor) {
        b.addLabel({0, y, 70, texto}, QStringLiteral("Fornecedor.....:"));
        par(72, y, largura - 200, "FORNECEDOR", "NOME_FORNECEDOR");
    }
    b.addLabel({largura - 120, y, 40, texto}, QStringLiteral("Data...:"));
    valor(largura - 78, y, 78, QStringLiteral("EMISSAO"), QStringLiteral("dd/mm/yyyy"));
    y += linha;
    b.addLabel({0, y, 70, texto}, QStringLiteral("Funcionário....:"));
    par(72, y, largura - 72, "FUNCIONARIO", "NOME_FUNCIONARIO");
    y += linha;
    b.addLabel({0, y, 70, texto}, QStringLiteral("Pedido Venda.:"));
    valor(72, y, 60, QStringLiteral("PEDIDO_VENDA"));
    b.addLabel({140, y, 40, texto}, QStringLiteral("Cliente.:"));
    if (valores)
        b.addLabel({182, y, largura - 182, texto}, valores->value(QStringLiteral("P_CLIENTE")).toString() +
                                                       QLatin1Char(' ') + valores->value(QStringLiteral("CL_NOME")).toString());
    else
        b.addComputed({182, y, largura - 182, texto}, [](const report::Context& c) {
            return QVariant(c.text(QStringLiteral("P_CLIENTE")) + QLatin1Char(' ') + c.text(QStringLiteral("CL_NOME")));
        });
    return y + linha + 4;
}

void assinaturas(report::Band& b, double y, double largura)
{
    b.addLine(y, 20, largura / 2 - 20);
    b.addLine(y, largura / 2 + 20, largura - 20);
    b.addLabel({20, y + 2, largura / 2 - 40, texto}, QStringLiteral("Almoxarife"), Qt::AlignHCenter);
    b.addLabel({largura / 2 + 20, y + 2, largura / 2 - 40, texto}, QStringLiteral("Funcionário"), Qt::AlignHCenter);
}

void montarPaginaInteira(report::Layout& l, bool detalhamento, bool fornecedor)
{
    const double w = l.width();
    l.font = report::defaultFont(8);
    report::Band& t = l.title;
    double y = cabecalho(t, 0, w, fornecedor, nullptr);
    const double x[] = {0, 60, w - 90};
    t.addLabel({x[0], y, 58, texto}, QStringLiteral("Código")).setBold();
    t.addLabel({x[1], y, x[2] - x[1] - 2, texto}, QStringLiteral("Descrição da Matéria Prima")).setBold();
    t.addLabel({x[2], y, w - x[2], texto}, QStringLiteral("Quantidade"), Qt::AlignRight).setBold();
    t.addLine(y + linha);
    t.height = y + linha + 2;

    report::Band& d = l.detail;
    d.addField({x[0], 0, 58, texto}, QStringLiteral("MATERIA_PRIMA"));
    d.addField({x[1], 0, x[2] - x[1] - 2, texto}, QStringLiteral("DESCRICAO_MATERIA_PRIMA"));
    d.addField({x[2], 0, w - x[2], texto}, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.00"), Qt::AlignRight);
    if (detalhamento)
        d.addMemo({x[1], report::px(17), w - x[1], texto}, QStringLiteral("DETALHAMENTO"));
    d.height = report::px(detalhamento ? 34 : 19);

    report::Band& s = l.summary;
    s.addLine(0);
    s.addMemo({0, 4, w - 240, texto}, QStringLiteral("OBSERVACAO"));
    s.addLabel({w - 230, 4, 130, texto}, QStringLiteral("T.O.T.A.L. G.E.R.A.L....:")).setBold();
    s.addTotal({w - 100, 4, 100, texto}, report::TotalKind::Sum, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.00"))
        .setBold();
    assinaturas(s, 60, w);
    s.height = 60 + linha + 4;
    CarimbarCodigoTelaRelatorio(l);
}

// One copy of the two on the sheet, from y on.
void copia(report::Band& b, double y, double largura, double altura, bool fornecedor, const QList<QVariantMap>& linhas)
{
    const QVariantMap& primeira = linhas.first();
    const double topo = y;
    y = cabecalho(b, y, largura, fornecedor, &primeira);
    const double x[] = {0, 60, largura - 90};
    b.addLabel({x[0], y, 58, texto}, QStringLiteral("Código")).setBold();
    b.addLabel({x[1], y, x[2] - x[1] - 2, texto}, QStringLiteral("Descrição da Matéria Prima")).setBold();
    b.addLabel({x[2], y, largura - x[2], texto}, QStringLiteral("Quantidade"), Qt::AlignRight).setBold();
    b.addLine(y + linha);
    y += linha + 2;
    QStringList codigos, descricoes, quantidades;
    double total = 0;
    for (const QVariantMap& r : linhas) {
        codigos << r.value(QStringLiteral("MATERIA_PRIMA")).toString();
        descricoes << r.value(QStringLiteral("DESCRICAO_MATERIA_PRIMA")).toString().left(60);
        quantidades << report::formatNumber(r.value(QStringLiteral("QUANTIDADE")).toDouble(), QStringLiteral(",0.000"));
        total += r.value(QStringLiteral("QUANTIDADE")).toDouble();
    }
    // Three columns of about 20 lines.
    for (int i = 0; i < codigos.size(); ++i) {
        b.addLabel({x[0], y + i * 10, 58, 10}, codigos[i]);
        b.addLabel({x[1], y + i * 10, x[2] - x[1] - 2, 10}, descricoes[i]);
        b.addLabel({x[2], y + i * 10, largura - x[2], 10}, quantidades[i], Qt::AlignRight);
    }
    y += 20 * 10 + 2;
    b.addLine(y);
    b.addLabel({x[2] - 60, y + 2, 58, texto}, QStringLiteral("TOTAL:"), Qt::AlignRight).setBold();
    b.addLabel({x[2], y + 2, largura - x[2], texto}, report::formatNumber(total, QStringLiteral(",0.000")),
               Qt::AlignRight)
        .setBold();
    b.addLabel({0, y + 2, x[2] - 70, 2 * texto}, primeira.value(QStringLiteral("OBSERVACAO")).toString())
        .setWordWrap()
        .setStretch(false);
    assinaturas(b, topo + altura - linha - 8, largura);
}

void montarDuasVias(report::Layout& l, bool fornecedor, const QList<QVariantMap>& linhas)
{
    CarimbarCodigoTelaRelatorio(l);
    const double w = l.width();
    const double meia = (l.page.contentRect().height() - l.pageFooter.height) / 2;
    l.font = report::defaultFont(8);
    copia(l.title, 0, w, meia - 6, fornecedor, linhas);
    l.title.addLine(meia - 2);
    copia(l.title, meia + 2, w, meia - 6, fornecedor, linhas);
    l.title.height = 2 * meia - 4;
}

} // namespace ficharequisicao

bool RequisicaoMaterialMeiaPagina(bool detalhamento, int itens)
{
    const int limite = detalhamento ? 0 : 20;
    return itens <= limite;
}

FichaRequisicaoMaterial::FichaRequisicaoMaterial(int empresa, int numero, bool detalhamento, bool fornecedor)
    : FichaCadastro(QString::fromLatin1(ficharequisicao::sqlRequisicao), empresa, numero,
                    QStringLiteral("Requisição de Materiais"))
{
    const QList<QVariantMap> linhas = LerLinhasDocumento(
        QString::fromLatin1(ficharequisicao::sqlRequisicao),
        {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("CADASTRO"), numero}});
    itens_ = int(linhas.size());
    meiaPagina_ = itens_ > 0 && RequisicaoMaterialMeiaPagina(detalhamento, itens_);
    if (meiaPagina_)
        ficharequisicao::montarDuasVias(relatorio().layout(), fornecedor, linhas);
    else
        ficharequisicao::montarPaginaInteira(relatorio().layout(), detalhamento, fornecedor);
}

bool ImprimirRequisicaoMaterial(int empresa, int numero, QWidget* dono)
{
    AbrirParametrosEmpresa();
    FichaRequisicaoMaterial ficha(empresa, numero, ParametroAtivo(QStringLiteral("USA_DETALHAMENTO_REQUISICAO")),
                                  ParametroAtivo(QStringLiteral("USA_FORNECEDOR_REQUISICAO")));
    if (!ficha.encontrado()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return false;
    }
    DestinoImpressao = PerguntarDestinoRelatorio(false, false, dono);
    if (DestinoImpressao == 0)
        return false;
    ficha.relatorio().setPaperCode(TipoPapel);
    SaidaRelatorio(ficha.relatorio(), DestinoImpressao, dono);
    report::closeAllPreviews();
    return true;
}
