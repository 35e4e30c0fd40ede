#include "reports/sales_orders/urel_mapa_cliente_por_cidade.h"

#include "frames/maiusculas_digitadas.h"
#include "frames/relatorio_filtros.h"
#include "reports/sales_orders/regras_relatorios_clientes.h"
#include "services/globais.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

Tfrmrel_mapa_cliente_por_cidade::Tfrmrel_mapa_cliente_por_cidade(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_cliente_por_cidade"), QStringLiteral("Mapa dos Clientes por Cidade..."),
                     pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    cbfiltrar_representante =
        adicionarCaixa(QStringLiteral("cbfiltrar_representante"), QStringLiteral("Representante"), false);
    edtrepresentante = adicionarCodigo(QStringLiteral("representante"), QStringLiteral("nome_representante"),
                                       cadastros::representanteVenda(), QStringLiteral("Representante"));
    filtroDaCaixa(cbfiltrar_representante, ControlesCodigo(edtrepresentante));
    cbfiltrar_estado = adicionarCaixa(QStringLiteral("cbfiltrar_estado"), QStringLiteral("Estado"), false);
    edtestado = adicionarCodigoTexto(QStringLiteral("estado"), QStringLiteral("nome_estado"), cadastros::aliquotaEstado(),
                                     QString(), 2, QStringLiteral("Estado"));
    MaiusculasDigitadas::instalar(edtestado->edit);
    filtroDaCaixa(cbfiltrar_estado, ControlesCodigo(edtestado));
    cbfiltrar_cidade = adicionarCaixa(QStringLiteral("cbfiltrar_cidade"), QStringLiteral("Cidade"), false);
    edtcidade = adicionarCodigo(QStringLiteral("cidade"), QStringLiteral("nome_cidade"), cadastros::cidade(),
                                QStringLiteral("Cidade"));
    filtroDaCaixa(cbfiltrar_cidade, ControlesCodigo(edtcidade));

    adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar "));
    cblistar_pessoa_fisica =
        adicionarCaixa(QStringLiteral("cblistar_pessoa_fisica"), QStringLiteral("Pessoas Físicas"), false);
    cblistar_pessoa_juridica =
        adicionarCaixa(QStringLiteral("cblistar_pessoa_juridica"), QStringLiteral("Pessoas Jurídicas"), false);
    cblistar_todos = adicionarCaixa(QStringLiteral("cblistar_todos"), QStringLiteral("Todos"), true);
    excluirMutuamente({cblistar_pessoa_fisica, cblistar_pessoa_juridica, cblistar_todos}, false);
    cbinativo = adicionarCaixa(QStringLiteral("cbinativo"), QStringLiteral("Inativos"), false);
    adicionarSecao(QStringLiteral("gbordem"), QStringLiteral(" Ordem "));
    cbordem_numerica = adicionarCaixa(QStringLiteral("cbordem_numerica"), QStringLiteral("Numérica"), true);
    cbordem_alfabetica = adicionarCaixa(QStringLiteral("cbordem_alfabetica"), QStringLiteral("Alfabética"), false);
    excluirMutuamente({cbordem_numerica, cbordem_alfabetica}, false);
    adicionarPadrao([this] {
        for (CampoCodigoRelatorio* c : {edtrepresentante, edtestado, edtcidade})
            c->limpar();
        cbfiltrar_representante->setFocus();
    });

    // "&Filtrar" keeps F10 and "&Limpar" F5, as on the print-button screens.
    btnImprimir->setText(QStringLiteral("&Filtrar"));
    btnImprimir->setObjectName(QStringLiteral("btnfiltrar"));
    btnSair->setObjectName(QStringLiteral("btnsair"));
    montarLayout(adicionarLayout(QStringLiteral("rl")));
    definirTextoNoDestino(false);
    concluirMontagem();
}

QString Tfrmrel_mapa_cliente_por_cidade::montarTitulo()
{
    return QStringLiteral("Mapa dos Clientes por Cidade");
}

void Tfrmrel_mapa_cliente_por_cidade::validarFiltros()
{
    if (cbfiltrar_representante->isChecked())
        ExigirCodigo(edtrepresentante, QStringLiteral("Representante não informado. Preencha o Campo para Continuar..."));
    if (cbfiltrar_cidade->isChecked())
        ExigirCodigo(edtcidade, QStringLiteral("Cidade não informada. Preencha o Campo para Continuar..."));
    if (cbfiltrar_estado->isChecked())
        ExigirCodigo(edtestado, QStringLiteral("Estado não informado. Preencha o Campo para Continuar..."));
}

void Tfrmrel_mapa_cliente_por_cidade::montarConsulta(SqlRelatorio& sql)
{
    sql << QStringLiteral("SELECT CL.ESTADO CL_ESTADO, AE.NOME AE_NOME, CL.CIDADE CL_CIDADE, CL.CADASTRO CL_CADASTRO, "
                          "CL.NOME CL_NOME, CL.ENDERECO CL_ENDERECO, CL.BAIRRO CL_BAIRRO, CL.FONE CL_FONE, "
                          "CL.CONTATO CL_CONTATO, CL.NUMERO_ENDERECO CL_NUMERO_ENDERECO, CL.FANTASIA CL_FANTASIA")
        << QStringLiteral("FROM CLIENTE CL")
        << QStringLiteral("LEFT OUTER JOIN ALIQUOTA_ESTADO AE ON AE.EMPRESA = CL.EMPRESA AND AE.ESTADO = CL.ESTADO");
    const auto pessoa = [this]() -> QList<CondicaoRelatorio> {
        if (cblistar_pessoa_fisica->isChecked())
            return {CondicaoRelatorio::igual(QStringLiteral("CL.TIPO_PESSOA"), QStringLiteral("Física"))};
        if (cblistar_pessoa_juridica->isChecked())
            return {CondicaoRelatorio::igual(QStringLiteral("CL.TIPO_PESSOA"), QStringLiteral("Jurídica"))};
        return {};
    };
    const auto linhaPessoa = [this]() -> QList<LinhaFiltroRelatorio> {
        QString t = QStringLiteral("( )Pessoa Física ( )Pessoa Jurídica (X)Todos");
        if (cblistar_pessoa_fisica->isChecked())
            t = QStringLiteral("(X)Pessoa Física ( )Pessoa Jurídica ( )Todos");
        else if (cblistar_pessoa_juridica->isChecked())
            t = QStringLiteral("( )Pessoa Física (X)Pessoa Jurídica ( )Todos");
        return {{QString(), QString(), t}};
    };
    AplicarOpcoesFiltro(
        {{nullptr, [] { return QList{CondicaoRelatorio::igual(QStringLiteral("CL.EMPRESA"), EmpresaAtual)}; }, {}, {}},
         OpcaoCodigo(cbfiltrar_representante, edtrepresentante, QStringLiteral("CL.VENDEDOR"),
                     QStringLiteral("Representante ==>")),
         OpcaoCodigo(cbfiltrar_estado, edtestado, QStringLiteral("CL.ESTADO"), QStringLiteral("Estado ==>")),
         // The customer's city is a text: it must read as the city's registered name.
         {cbfiltrar_cidade,
          [this] { return QList{CondicaoRelatorio::igual(QStringLiteral("CL.CIDADE"), edtcidade->nome->text())}; },
          [this] { return QList{LinhaFiltroCodigo(QStringLiteral("Cidade ==>"), edtcidade)}; },
          {}},
         {nullptr, pessoa, linhaPessoa, {}}},
        sql);
    if (!cbinativo->isChecked())
        sql << QStringLiteral("  AND CL.INATIVO = '1'"); // only customers marked active
    const QString endereco = QStringLiteral("CL.ENDERECO, CL.NUMERO_ENDERECO, CL.BAIRRO, CL.FONE, CL.CONTATO");
    sql << QStringLiteral("GROUP BY CL.ESTADO, AE.NOME, CL.CIDADE, CL.CADASTRO, CL.NOME, CL.FANTASIA, ") + endereco;
    sql << (cbordem_alfabetica->isChecked()
                ? QStringLiteral("ORDER BY CL.ESTADO, AE.NOME, CL.CIDADE, CL.NOME, CL.FANTASIA, CL.CADASTRO, ")
                : QStringLiteral("ORDER BY CL.CADASTRO, CL.NOME, CL.FANTASIA, CL.ESTADO, AE.NOME, CL.CIDADE, "))
               + endereco;
}

void Tfrmrel_mapa_cliente_por_cidade::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.page.margins = QMarginsF(report::mm(8), report::mm(8), report::mm(8), report::mm(8));
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const double h = px(13);
    const struct Coluna {
        const char* titulo;
        double x, largura;
        Qt::Alignment alinhamento;
    } colunas[] = {{"Código", 0, 45, Qt::AlignRight},
                   {"Razão Social / Nome do Cliente", 50, 230, Qt::AlignLeft},
                   {"Endereço", 284, 210, Qt::AlignLeft},
                   {"Bairro", 498, 120, Qt::AlignLeft},
                   {"Fone", 622, 95, Qt::AlignLeft}};
    l.columnHeader.height = h + px(3);
    for (const Coluna& c : colunas)
        l.columnHeader.addLabel({px(c.x), 0, px(c.largura), h}, QString::fromUtf8(c.titulo), c.alinhamento).setBold();
    l.columnHeader.addLine(h + px(1));
    const auto r = [&](int i) { return QRectF(px(colunas[i].x), 0, px(colunas[i].largura), h); };
    l.detail.height = h;
    l.detail.addField(r(0), QStringLiteral("CL_CADASTRO"), QString(), Qt::AlignRight);
    l.detail.addComputed(r(1), [](const report::Context& c) -> QVariant {
        return relatoriosclientes::NomeOuFantasia(c.text(QStringLiteral("CL_FANTASIA")), c.text(QStringLiteral("CL_NOME")));
    });
    l.detail.addComputed(r(2), [](const report::Context& c) -> QVariant {
        return relatoriosclientes::EnderecoPorCidade(c.text(QStringLiteral("CL_ENDERECO")),
                                                      c.text(QStringLiteral("CL_NUMERO_ENDERECO")));
    });
    l.detail.addField(r(3), QStringLiteral("CL_BAIRRO"));
    l.detail.addField(r(4), QStringLiteral("CL_FONE"));

    auto& estado = l.addGroup(QStringLiteral("estado"), QStringList{QStringLiteral("CL_ESTADO")});
    estado.header.height = h + px(2);
    estado.header.addField({0, px(2), px(30), h}, QStringLiteral("CL_ESTADO")).setBold().setPointSize(9);
    estado.header.addField({px(34), px(2), px(300), h}, QStringLiteral("AE_NOME")).setBold().setPointSize(9);
    auto& cidade = l.addGroup(QStringLiteral("cidade"), QStringList{QStringLiteral("CL_ESTADO"), QStringLiteral("CL_CIDADE")});
    cidade.header.height = h;
    cidade.header.addField({px(20), 0, px(300), h}, QStringLiteral("CL_CIDADE")).setBold();

    l.summary.height = h + px(8);
    l.summary.addLine(px(1));
    l.summary.addTotal({0, px(3), px(45), h}, report::TotalKind::Count, QStringLiteral("CL_CADASTRO"), QStringLiteral("0"))
        .setBold();
    l.summary.addLabel({px(50), px(3), px(100), h}, QStringLiteral("Registros")).setBold();
    l.summary.addLine(h + px(5));
    MontarRodapePadrao(l);
}
