#include "reports/sales_orders/urel_mapa_orcamento.h"

#include "frames/maiusculas_digitadas.h"
#include "frames/relatorio_filtros.h"
#include "services/globais.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

Tfrmrel_mapa_orcamento::Tfrmrel_mapa_orcamento(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_orcamento"), QStringLiteral("Acompanhamentos dos Orçamentos..."), pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    cbfiltrar_data_emissao =
        adicionarCaixa(QStringLiteral("cbfiltrar_data_emissao"), QStringLiteral("Data da Emissão"), false);
    periodo = adicionarPeriodo(QStringLiteral("Data Inicial"), QStringLiteral("Data Final"),
                               QStringLiteral("edtdata_inicial_emissao"), QStringLiteral("edtdata_final_emissao"));
    periodo.inicial->mensagemInvalida =
        QStringLiteral("Data Inicial da Emissão não Informado ou Inválido. Verifique...");
    periodo.final->mensagemInvalida = QStringLiteral("Data Final da Emissão não Informado ou Inválido. Verifique...");
    filtroDaCaixa(cbfiltrar_data_emissao,
                  {periodo.inicial->edit, periodo.inicial->rotulo, periodo.final->edit, periodo.final->rotulo});
    cbfiltrar_cliente = adicionarCaixa(QStringLiteral("cbfiltrar_cliente"), QStringLiteral("Cliente"), false);
    edtcliente = adicionarCodigo(QStringLiteral("cliente"), QStringLiteral("nome_cliente"), cadastros::cliente(),
                                 QStringLiteral("Cliente"));
    filtroDaCaixa(cbfiltrar_cliente, ControlesCodigo(edtcliente));
    cbfiltrar_status =
        adicionarCaixa(QStringLiteral("cbfiltrar_status"), QStringLiteral("Status do Orçamento"), false);
    cbstatus_orcamento = adicionarCombo(QStringLiteral("cbstatus_orcamento"), QStringLiteral("Status"),
                                        {QStringLiteral("Aprovado"), QStringLiteral("Cancelado"),
                                         QStringLiteral("Negócio Perdido"), QStringLiteral("Pendente")},
                                        3);
    filtroDaCaixa(cbfiltrar_status, {cbstatus_orcamento, RotuloDe(cbstatus_orcamento)});
    cbfiltrar_representante =
        adicionarCaixa(QStringLiteral("cbfiltrar_representante"), QStringLiteral("Representante"), false);
    edtrepresentante = adicionarCodigo(QStringLiteral("representante"), QStringLiteral("nome_representante"),
                                       cadastros::representanteVenda(), QStringLiteral("Representante Inicial"));
    edtrepresentante_final =
        adicionarCodigo(QStringLiteral("representante_final"), QStringLiteral("nome_representante_final"),
                        cadastros::representanteVenda(), QStringLiteral("Representante Final"));
    // The final lookup searches by the initial representative's name.
    edtrepresentante_final->textoPesquisa = [inicial = edtrepresentante] { return inicial->nome->text(); };
    filtroDaCaixa(cbfiltrar_representante, ControlesCodigo(edtrepresentante) + ControlesCodigo(edtrepresentante_final));
    cbfiltrar_estado = adicionarCaixa(QStringLiteral("cbfiltrar_estado"), QStringLiteral("Estado"), false);
    edtestado = adicionarCodigoTexto(QStringLiteral("estado"), QStringLiteral("nome_estado"), cadastros::aliquotaEstado(),
                                     QString(), 2, QStringLiteral("Estado"));
    MaiusculasDigitadas::instalar(edtestado->edit);
    filtroDaCaixa(cbfiltrar_estado, ControlesCodigo(edtestado));
    adicionarPadrao([this] {
        periodo.inicial->edit->clear();
        periodo.final->edit->clear();
        cbfiltrar_data_emissao->setFocus();
    });
    usarBotaoFiltrar(false);
    definirSemDadosEmCaixaSimples(true);
    montarLayout(adicionarLayout(QStringLiteral("qr")));
    concluirMontagem();
}

QString Tfrmrel_mapa_orcamento::montarTitulo()
{
    return QStringLiteral("Acompanhamento dos Orçamentos");
}

void Tfrmrel_mapa_orcamento::validarFiltros()
{
    if (cbfiltrar_cliente->isChecked())
        ExigirCodigo(edtcliente, QStringLiteral("Cliente não Informado. Preencha o Campo para Continuar..."));
    if (cbfiltrar_representante->isChecked()) {
        ExigirCodigo(edtrepresentante,
                     QStringLiteral("Representante Inicial não Informado. Preencha o Campo para Continuar..."));
        ExigirCodigo(edtrepresentante_final,
                     QStringLiteral("Representante Final não Informado. Preencha o Campo para Continuar..."));
    }
    if (cbfiltrar_estado->isChecked())
        ExigirCodigo(edtestado, QStringLiteral("Estado não Informado. Preencha o Campo para Continuar..."));
}

void Tfrmrel_mapa_orcamento::montarConsulta(SqlRelatorio& sql)
{
    sql << QStringLiteral("SELECT O.NUMERO, O.NOME_CLIENTE, O.EMISSAO, O.STATUS, I.PRODUTO, PR.DESCRICAO "
                          "DESCRICAO_PRODUTO, I.UNIDADE, I.QUANTIDADE, I.VALOR, I.TOTAL, O.CONTATO, O.REPRESENTANTE, "
                          "R.NOME R_NOME_REPRESENTANTE")
        << QStringLiteral("FROM ORCAMENTO O")
        << QStringLiteral("LEFT OUTER JOIN IT_ORCAMENTO I ON I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO")
        << QStringLiteral("LEFT OUTER JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO")
        << QStringLiteral("LEFT OUTER JOIN REPRESENTANTE_VENDA R ON R.EMPRESA = O.EMPRESA AND R.CADASTRO = O.REPRESENTANTE")
        << QStringLiteral("LEFT OUTER JOIN CLIENTE C ON C.EMPRESA = O.EMPRESA AND C.CADASTRO = O.CLIENTE");
    AplicarOpcoesFiltro(
        {// Quotes without items never appear.
         {nullptr,
          [] {
              return QList{CondicaoRelatorio::igual(QStringLiteral("O.EMPRESA"), EmpresaAtual),
                           CondicaoRelatorio{QStringLiteral("I.SEQ"), QStringLiteral("IS NOT NULL"), {}}};
          },
          {}, {}},
         OpcaoPeriodo(cbfiltrar_data_emissao, periodo, [] { return QStringLiteral("O.EMISSAO"); },
                      [] { return QStringLiteral("Emissão ==>"); }),
         // The name written on the quote is what the customer filter compares.
         {cbfiltrar_cliente,
          [this] {
              return QList{CondicaoRelatorio::igual(QStringLiteral("O.NOME_CLIENTE"), edtcliente->nome->text())};
          },
          [this] { return QList{LinhaFiltroCodigo(QStringLiteral("Cliente ==>"), edtcliente)}; }, {}},
         {cbfiltrar_status,
          [this] {
              return QList{CondicaoRelatorio::igual(QStringLiteral("O.STATUS"), cbstatus_orcamento->currentText())};
          },
          [this] {
              return QList{LinhaFiltroRelatorio{QStringLiteral("Status ==>"), QString(), cbstatus_orcamento->currentText()}};
          },
          {}},
         {cbfiltrar_representante,
          [this] {
              return QList{CondicaoRelatorio::entre(QStringLiteral("O.REPRESENTANTE"), edtrepresentante->valor(),
                                                    edtrepresentante_final->valor())};
          },
          [this] {
              return QList{LinhaFiltroCodigo(QStringLiteral("Representante Inicial ==>"), edtrepresentante),
                           LinhaFiltroCodigo(QStringLiteral("Representante Final ==>"), edtrepresentante_final)};
          },
          {}},
         OpcaoCodigo(cbfiltrar_estado, edtestado, QStringLiteral("C.ESTADO"), QStringLiteral("Estado ==>"))},
        sql);
    sql << QStringLiteral("ORDER BY O.NOME_CLIENTE, O.NUMERO, O.EMISSAO, O.STATUS, I.SEQ");
}

void Tfrmrel_mapa_orcamento::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const double h = px(13);
    // Quote columns on the page, item columns under each quote.
    const QRectF numero{0, 0, px(60), h}, status{px(70), 0, px(110), h}, emissao{px(184), 0, px(70), h},
        contato{px(260), 0, px(300), h};
    const QRectF produto{0, 0, px(60), h}, descricao{px(66), 0, px(300), h}, unidade{px(370), 0, px(30), h},
        quantidade{px(404), 0, px(90), h}, valor{px(498), 0, px(90), h}, total{px(592), 0, px(110), h};
    l.columnHeader.height = 2 * h + px(3);
    l.columnHeader.addLabel(numero, QStringLiteral("Número"), Qt::AlignRight).setBold();
    l.columnHeader.addLabel(numero.translated(0, h), QStringLiteral("Orçamento"), Qt::AlignRight).setBold();
    l.columnHeader.addLabel(status.translated(0, h), QStringLiteral("Status")).setBold();
    l.columnHeader.addLabel(emissao.translated(0, h), QStringLiteral("Emissão"), Qt::AlignHCenter).setBold();
    l.columnHeader.addLabel(contato.translated(0, h), QStringLiteral("Contato")).setBold();
    l.columnHeader.addLine(2 * h + px(1));

    const auto somas = [&](report::Band& b, double y) {
        b.addTotal(quantidade.translated(0, y), report::TotalKind::Sum, QStringLiteral("QUANTIDADE"),
                   QStringLiteral(",0.000"))
            .setBold();
        b.addTotal(total.translated(0, y), report::TotalKind::Sum, QStringLiteral("TOTAL"), QStringLiteral(",0.00"))
            .setBold();
    };

    auto& cliente = l.addGroup(QStringLiteral("cliente"), QStringList{QStringLiteral("NOME_CLIENTE")});
    cliente.header.height = h + px(4);
    cliente.header.addField({0, px(2), px(600), h + px(2)}, QStringLiteral("NOME_CLIENTE")).setBold().setPointSize(9);
    cliente.footer.height = h + px(6);
    cliente.footer.addComputed({0, px(1), px(400), h},
                               [](const report::Context& c) -> QVariant {
                                   return c.text(QStringLiteral("NOME_CLIENTE")) + QStringLiteral(" ==>");
                               },
                               QString(), Qt::AlignRight)
        .setBold()
        .setName(QStringLiteral("qrlnome_cliente"));
    somas(cliente.footer, px(1));
    cliente.footer.addLine(h + px(2));
    cliente.footer.addLine(h + px(4));

    auto& orcamento =
        l.addGroup(QStringLiteral("qrgorcamento"), QStringList{QStringLiteral("NOME_CLIENTE"), QStringLiteral("NUMERO")});
    orcamento.header.height = 2 * h + px(4);
    orcamento.header.addField(numero, QStringLiteral("NUMERO"), QString(), Qt::AlignRight).setBold();
    orcamento.header.addField(status, QStringLiteral("STATUS")).setBold();
    orcamento.header.addField(emissao, QStringLiteral("EMISSAO"), QStringLiteral("dd/mm/yyyy"), Qt::AlignHCenter)
        .setBold();
    orcamento.header.addField(contato, QStringLiteral("CONTATO")).setBold();
    const struct {
        QRectF r;
        const char* titulo;
        Qt::Alignment a;
    } itens[] = {{produto, "Produto", Qt::AlignRight},       {descricao, "Descrição do Produto", Qt::AlignLeft},
                 {unidade, "UN", Qt::AlignHCenter},          {quantidade, "Quantidade", Qt::AlignRight},
                 {valor, "Valor", Qt::AlignRight},           {total, "Total", Qt::AlignRight}};
    for (const auto& i : itens)
        orcamento.header.addLabel(i.r.translated(0, h), QString::fromUtf8(i.titulo), i.a).setBold();
    orcamento.header.addLine(2 * h + px(2));
    orcamento.footer.height = h + px(4);
    orcamento.footer.addLabel({px(200), px(1), px(200), h}, QStringLiteral("TOTAL ORÇAMENTO: "), Qt::AlignRight).setBold();
    somas(orcamento.footer, px(1));
    orcamento.footer.addLine(h + px(2));

    l.detail.height = h;
    l.detail.addField(produto, QStringLiteral("PRODUTO"), QString(), Qt::AlignRight);
    l.detail.addField(descricao, QStringLiteral("DESCRICAO_PRODUTO"));
    l.detail.addField(unidade, QStringLiteral("UNIDADE"), QString(), Qt::AlignHCenter);
    l.detail.addField(quantidade, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.000"), Qt::AlignRight);
    l.detail.addField(valor, QStringLiteral("VALOR"), QStringLiteral(",0.00"), Qt::AlignRight);
    l.detail.addField(total, QStringLiteral("TOTAL"), QStringLiteral(",0.00"), Qt::AlignRight);

    l.summary.height = h + px(6);
    l.summary.addLabel({px(200), px(2), px(200), h}, QStringLiteral("TOTAL GERAL: "), Qt::AlignRight).setBold();
    somas(l.summary, px(2));
    l.summary.addLine(h + px(4));
    MontarRodapePadrao(l, false);
}
