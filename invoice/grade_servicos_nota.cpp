#include "invoice/grade_servicos_nota.h"

#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/ponto_salvamento.h"
#include "frames/linha_mapa.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "invoice/nota_fiscal_venda.h"
#include "invoice/servicos_nota.h"
#include "platform/os/numbers.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/data_source.h"
#include "platform/ui/dialogs.h"
#include "services/mensagens.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace servicos_nota {

namespace {

QVariantMap servicoDaLinha(const db::RecordSet& r) { return LinhaComoMapa(r, colunas()); }

int numeroNotaServico(NotaFiscalVenda& n) { return n.query1.field(QStringLiteral("NUMERO")).asInt(); }

bool notaEntradaServico(NotaFiscalVenda& n)
{
    return n.query1.field(QStringLiteral("NOTA_ENTRADA")).asString() == QLatin1String("2");
}

// The row as a rule leaves it; `coluna` keeps the value the setter returns.
QVariant aplicarRegraServico(db::RecordSet& d, const QString& coluna, const std::function<void(QVariantMap&)>& regra)
{
    QVariantMap m = servicoDaLinha(d);
    regra(m);
    const QVariant proprio = m.value(coluna);
    m.remove(coluna);
    MapaNaLinha(m, d);
    return proprio;
}

void configurarGradeServicos(GradeDetalhe& grade, NotaFiscalVenda& nota, std::function<void()> guardarCabecalho)
{
    auto& d = grade.dados;
    const QStringList& c = colunas();
    QStringList sets;
    for (const QString& coluna : c.mid(4))
        sets << coluna + QStringLiteral(" = :") + coluna;
    d.setSelectSql(QStringLiteral("SELECT %1 FROM IT_NOTA_SERVICO WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND "
                                  "NUMERO = :NUMERO ORDER BY SEQ")
                       .arg(c.join(QStringLiteral(", "))));
    d.setInsertSql(QStringLiteral("INSERT INTO IT_NOTA_SERVICO (%1) VALUES (:%2)")
                       .arg(c.join(QStringLiteral(", ")), c.join(QStringLiteral(", :"))));
    d.setModifySql(QStringLiteral("UPDATE IT_NOTA_SERVICO SET %1 WHERE EMPRESA = :OLD_EMPRESA AND SERIE = :OLD_SERIE "
                                  "AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ")
                       .arg(sets.join(QStringLiteral(", "))));
    d.setDeleteSql(QStringLiteral("DELETE FROM IT_NOTA_SERVICO WHERE EMPRESA = :OLD_EMPRESA AND SERIE = :OLD_SERIE "
                                  "AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    grade.perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Serviço da Nota Fiscal ?");
    grade.numerarAoGravar(QStringLiteral("SEQ"), [&nota] {
        return ProximoSeqServicoNota(nota.trnota, nota.empresa(), nota.serie(), numeroNotaServico(nota));
    });
    d.onNewRecord = [&nota](db::RecordSet& r) {
        if (!nota.NotaEditavel)
            throw ui::SilentAbort();
        r.field(QStringLiteral("EMPRESA")).setInt(nota.empresa());
        r.field(QStringLiteral("SERIE")).setInt(nota.serie());
        r.field(QStringLiteral("NUMERO")).setInt(numeroNotaServico(nota));
    };

    // The code typed: the service, then what leaving its column fills in.
    d.setTextSetter(QStringLiteral("SERVICO"), [&nota, &d](db::Field, const QString& texto) -> QVariant {
        return aplicarRegraServico(d, QStringLiteral("SERVICO"), [&](QVariantMap& m) {
            const QString recusa = EscolherServicoCodigo(nota.trnota, nota.empresa(), m, texto);
            if (!recusa.isEmpty()) {
                MensagemAtencao(recusa);
                return;
            }
            SairColunaServico(nota.trnota, nota.empresa(), m,
                              nota.query1.field(QStringLiteral("NATUREZA_OPERACAO")).asString(),
                              notaEntradaServico(nota));
        });
    });
    // Description and unit are typed only for the free-text service (code 1).
    for (const char* coluna : {"DESCRICAO_SERVICO", "UNIDADE_SERVICO"})
        d.setTextSetter(QLatin1String(coluna), [&d, coluna](db::Field f, const QString& texto) -> QVariant {
            if (d.field(QStringLiteral("SERVICO")).asInt() != 1)
                return f.value();
            return coluna == QLatin1String("UNIDADE_SERVICO") ? texto.left(3).toUpper() : texto.toUpper();
        });
    for (const char* coluna : {"QUANTIDADE", "VALOR"})
        d.setValueSetter(QLatin1String(coluna), [&d, coluna](db::Field, const db::Typed& t) -> QVariant {
            const QString campo = QLatin1String(coluna);
            return aplicarRegraServico(d, campo, [&](QVariantMap& m) {
                const double v = NumeroNaoNegativo(t);
                // A typed unit value keeps its decimals; only the total is rounded.
                m.insert(campo, campo == QLatin1String("VALOR") ? v : os::roundHalfAway(v, 3));
                CalcularTotalServico(m);
            });
        });

    // The save: computed before the row is written, header totals with it.
    d.beforePost = [&nota](db::RecordSet& r) {
        if (!nota.NotaEditavel)
            throw ui::SilentAbort();
        QVariantMap s = servicoDaLinha(r);
        if (PrepararServicoNota(nota.trnota, nota.empresa(), nota.serie(), numeroNotaServico(nota), s))
            MapaNaLinha(s, r);
    };
    // An invoice another station transmitted meanwhile keeps its services.
    const auto recusarBloqueada = [&nota, &grade] {
        const QString recusa = nota.RecusaItensNotaTravada();
        if (recusa.isEmpty())
            return;
        // Told once the row's step, and the invoice's lock with it, is undone.
        throw RecusaDoPasso(recusa, [g = &grade] { QTimer::singleShot(0, g, [g] { g->cancelar(); }); });
    };
    d.antesEscrever = [&nota, recusarBloqueada](bool inserindo, const DadosGradeDetalhe::ValorLinha& valor) {
        if (!nota.NotaEditavel)
            return;
        recusarBloqueada();
        QVariantMap s;
        for (const QString& c : colunas())
            s.insert(c, valor(c));
        const auto anterior = inserindo ? std::nullopt
                                        : LerServicoNota(nota.trnota, nota.empresa(), nota.serie(),
                                                         numeroNotaServico(nota), s.value(QStringLiteral("SEQ")).toInt());
        LancarServicoNota(nota.trnota, nota.empresa(), nota.serie(), numeroNotaServico(nota), s,
                          anterior.value_or(QVariantMap()));
    };
    d.antesRemover = [&nota, recusarBloqueada](const DadosGradeDetalhe::ValorLinha& valor) {
        recusarBloqueada();
        const int seq = valor(QStringLiteral("SEQ")).toInt();
        if (const auto gravado = LerServicoNota(nota.trnota, nota.empresa(), nota.serie(), numeroNotaServico(nota), seq))
            EstornarServicoNota(nota.trnota, nota.empresa(), nota.serie(), numeroNotaServico(nota), *gravado);
    };
    d.beforeDelete = [&nota](db::RecordSet&) {
        if (!nota.NotaEditavel)
            throw ui::SilentAbort();
    };
    // A service whose product is gone is removed without a word; the fourth
    // legislation removes it with the message.
    grade.conferirAposPostar = [&nota](db::RecordSet& r) -> std::optional<QString> {
        if (!LerProdutoServico(nota.trnota, nota.empresa(), r.field(QStringLiteral("SERVICO")).asInt()))
            return QString();
        const QString recusa =
            ConferirLegislacoesServico(nota.trnota, nota.empresa(), nota.serie(), numeroNotaServico(nota));
        if (!recusa.isEmpty())
            return recusa;
        return std::nullopt;
    };
    grade.aposPostar = [&nota](db::RecordSet&) { nota.GravarCabecalhoAposItem(); };
    grade.aposExcluir = [&nota](db::RecordSet&) { nota.GravarCabecalhoAposItem(); };
    grade.aoEntrar = [&nota, guardarCabecalho] {
        if (!nota.NotaEditavel)
            return true;
        if (guardarCabecalho)
            guardarCabecalho();
        if (!nota.Gravar(false))
            return false;
        nota.ModoInclusao = modo_inclusao::Gravada;
        return true;
    };
    grade.linhaIntocada = [](const db::RecordSet& r) { return r.field(QStringLiteral("SERVICO")).asInt() == 0; };

    const auto col = [](const char* campo, const char* titulo, int largura) {
        return ui::ColumnSpec{QLatin1String(campo), QString::fromUtf8(titulo), largura};
    };
    const auto numero = [](const char* campo, const char* titulo, int largura, const char* casas) {
        return ui::ColumnSpec{QLatin1String(campo), QString::fromUtf8(titulo), largura, {},
                              QStringLiteral(",") + QLatin1String(casas), QLatin1String(casas)};
    };
    QList<ui::ColumnSpec> colunasGrade = {
        col("SERVICO", "Código", 60),
        col("DESCRICAO_SERVICO", "Descrição do Serviço", 300),
        col("UNIDADE_SERVICO", "UN", 40),
        col("NATUREZA_OPERACAO", "Natureza", 70),
        numero("QUANTIDADE", "Quantidade", 90, "0.000"),
        numero("VALOR", "Valor", 90, "0.00"),
        numero("TOTAL", "Total", 100, "0.00"),
        numero("ALIQUOTA_ISS", "% ISS", 60, "0.00"),
    };
    colunasGrade[6].readOnly = true;
    colunasGrade[7].readOnly = true;
    grade.definirColunas(colunasGrade);
    // Total and rate are never typed: Enter passes over them to the next row.
    // Description and unit are typed for the free-text service alone: for any
    // other the cursor passes them on, however it enters them.
    grade.colunasPuladas = {QStringLiteral("TOTAL"), QStringLiteral("ALIQUOTA_ISS"),
                            QStringLiteral("DESCRICAO_SERVICO"), QStringLiteral("UNIDADE_SERVICO")};
    grade.colunasPassadasAoEntrar = {QStringLiteral("DESCRICAO_SERVICO"), QStringLiteral("UNIDADE_SERVICO")};
    grade.colunaLiberada = [&grade](const QString& campo) {
        return grade.colunasPassadasAoEntrar.contains(campo) &&
               grade.dados.field(QStringLiteral("SERVICO")).asInt() == 1;
    };
    grade.colunaDecimal(QStringLiteral("QUANTIDADE"));
    grade.colunaDecimal(QStringLiteral("VALOR"));
    grade.colunaCodigo(
        QStringLiteral("SERVICO"),
        [&grade, &nota] {
            PedidoPesquisa pedido;
            pedido.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
            pedido.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
            pedido.modo = QStringLiteral("n");
            pedido.filtro.tipo = QStringLiteral("Produto");
            RespostaPesquisa r = PesquisarDaTela(grade.window()->windowTitle(), pedido,
                                                 QStringLiteral("Tfrmcons_produto"));
            if (!r.escolheu() || !nota.NotaEditavel)
                return QString();
            auto& d = grade.dados;
            if (!d.isEditing())
                d.edit();
            QVariantMap m = servicoDaLinha(d);
            const QString recusa = EscolherServicoPesquisa(nota.trnota, nota.empresa(), m, r.codigo);
            if (!recusa.isEmpty())
                MensagemAtencao(recusa);
            else
                SairColunaServico(nota.trnota, nota.empresa(), m,
                                  nota.query1.field(QStringLiteral("NATUREZA_OPERACAO")).asString(),
                                  notaEntradaServico(nota));
            MapaNaLinha(m, d);
            return QString();
        },
        [&grade] {
            MateriaPrimaAtual = grade.dados.field(QStringLiteral("SERVICO")).asInt();
            RestaurarTelaAtiva restaurar{grade.window()->windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcad_produto"), nullptr, true);
            return QString();
        });
    grade.colunaRetorno(QStringLiteral("NATUREZA_OPERACAO"), QStringLiteral("SERVICO"));
    grade.colunaSubida = QStringLiteral("SERVICO");
    // Enter on the nature of a row without a service leaves for the carrier.
    grade.colunaSaida = QStringLiteral("NATUREZA_OPERACAO");
    grade.saiNoEnter = [&grade] { return grade.dados.field(QStringLiteral("SERVICO")).asInt() == 0; };
}

} // namespace

QWidget* PaginaServicosNota(NotaFiscalVenda& nota, ui::DataSource* cabecalho, QWidget* pai, GradeDetalhe*& grade,
                            std::function<void()> guardarCabecalho)
{
    auto* pagina = new QWidget(pai);
    auto* layout = new QVBoxLayout(pagina);
    grade = new GradeDetalhe(nota.trnota, pagina);
    grade->setObjectName(QStringLiteral("dbnota_fiscal_servico"));
    configurarGradeServicos(*grade, nota, std::move(guardarCabecalho));
    layout->addWidget(grade, 1);
    auto* totais = new QGridLayout;
    int coluna = 0;
    for (const auto& [rotulo, campo] : {std::pair{"Total Serviços", "TOTAL_SERVICO"}, std::pair{"Base ISS", "BASE_ISS"},
                                        std::pair{"Valor ISS", "VALOR_ISS"}}) {
        auto* e = new ui::DataLineEdit(pagina);
        e->bind(cabecalho, QLatin1String(campo));
        e->setDisplayFormat(QStringLiteral(",0.00"));
        e->setReadOnly(true);
        e->setMaximumWidth(120);
        totais->addWidget(new QLabel(QString::fromUtf8(rotulo), pagina), 0, coluna);
        totais->addWidget(e, 1, coluna++);
    }
    totais->setColumnStretch(coluna, 1);
    layout->addLayout(totais);
    return pagina;
}

void ReabrirGradeServicos(GradeDetalhe& grade, NotaFiscalVenda& nota)
{
    const bool gravada = nota.query1.isActive() && nota.query1.state() != db::DatasetState::Insert;
    const int numero = gravada ? numeroNotaServico(nota) : 0;
    grade.reabrir([&](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), nota.empresa());
        q.setInt(QStringLiteral("SERIE"), nota.serie());
        q.setInt(QStringLiteral("NUMERO"), numero);
    });
}

} // namespace servicos_nota
