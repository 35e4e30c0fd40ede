#include "reports/stock_production/urel_materia_prima_resumido.h"

#include "materials/estrutura_materia_prima_codigo.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/key_filter.h"
#include "services/globais.h"
#include "services/mensagens.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>

namespace {

QList<QWidget*> controles(CampoCodigoRelatorio* c)
{
    QList<QWidget*> r{c->rotulo, c->edit, c->botao, c->nome};
    if (c->rotuloNome)
        r << c->rotuloNome;
    return r;
}

void mostrar(CampoCodigoRelatorio* c, bool sim)
{
    for (QWidget* w : controles(c))
        w->setVisible(sim);
}

void mostrar(const FaixaCodigosRelatorio& f, bool sim)
{
    mostrar(f.inicial, sim);
    mostrar(f.final, sim);
}

LinhaFiltroRelatorio linha(const QString& rotulo, CampoCodigoRelatorio* c)
{
    return {rotulo, c->edit->text(), QStringLiteral(" - ") + c->nome->text()};
}

// The code exists: its name was found when it was read.
bool informado(CampoCodigoRelatorio* c)
{
    return !c->edit->text().trimmed().isEmpty() && !c->nome->text().isEmpty();
}

} // namespace

Tfrmrel_materia_prima_resumido::Tfrmrel_materia_prima_resumido(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_materia_prima_resumido"),
                     QStringLiteral("Relatório das Matérias Primas ( Grupo / SubGrupo )..."), pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    cbempresa = adicionarCaixa(QStringLiteral("cbempresa"), QStringLiteral("Empresa"), false);
    edtempresa = adicionarCodigo(QStringLiteral("empresa"), QStringLiteral("instituicao"), cadastros::empresa(),
                                 QStringLiteral("Empresa"), QStringLiteral("Razão Social / Nome da Empresa"));
    cbgrupo = adicionarCaixa(QStringLiteral("cbgrupo"), QStringLiteral("Grupo"), false);
    grupo = adicionarFaixaCodigos(QStringLiteral("grupo"), QStringLiteral("descricao_grupo"),
                                  cadastros::grupoMateriaPrima(), {QStringLiteral("Grupo Inicial"), QStringLiteral("Grupo Final")});
    cbsubgrupo = adicionarCaixa(QStringLiteral("cbsubgrupo"), QStringLiteral("Subgrupo"), false);
    subgrupo = adicionarFaixaCodigos(QStringLiteral("subgrupo"), QStringLiteral("descricao_subgrupo"),
                                     cadastros::subgrupoMateriaPrima(),
                                     {QStringLiteral("Subgrupo Inicial"), QStringLiteral("Subgrupo Final")});
    cbfamilia = adicionarCaixa(QStringLiteral("cbfamilia"), QStringLiteral("Família"), false);
    familia = adicionarFaixaCodigos(QStringLiteral("familia"), QStringLiteral("descricao_familia"),
                                    cadastros::familiaMateriaPrima(),
                                    {QStringLiteral("Família Inicial"), QStringLiteral("Família Final")});
    cbsubfamilia = adicionarCaixa(QStringLiteral("cbsubfamilia"), QStringLiteral("SubFamília"), false);
    subfamilia = adicionarFaixaCodigos(QStringLiteral("subfamilia"), QStringLiteral("descricao_subfamilia"),
                                       cadastros::subfamiliaMateriaPrima(),
                                       {QStringLiteral("SubFamília Inicial"), QStringLiteral("SubFamília Final")});
    cbestrutura = adicionarCaixa(QStringLiteral("cbestrutura"), QStringLiteral("Estrutura"), false);
    edtestrutura = adicionarCodigoTexto(QStringLiteral("estrutura"), QStringLiteral("descricao_estrutura"),
                                        cadastros::estruturaMateriaPrima(), MascaraEstruturaMateriaPrima,
                                        TamanhoChaveEstruturaMateriaPrima, QStringLiteral("Estrutura"),
                                        QStringLiteral("Descrição da Estrutura"));
    adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar:  "));
    cblistar_inativos = adicionarCaixa(QStringLiteral("cblistar_inativos"), QStringLiteral("Listar Inativos"), false);
    adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar:  "));
    cbagrupar_estrutura = adicionarCaixa(QStringLiteral("cbagrupar_estrutura"), QStringLiteral("Estrutura"), false);
    cbagrupar_grupo = adicionarCaixa(QStringLiteral("cbagrupar_grupo"), QStringLiteral("Grupo / SubGrupo"), true);
    cbagrupar_familia = adicionarCaixa(QStringLiteral("cbagrupar_familia"), QStringLiteral("Família / SubFamília"), false);
    adicionarSecao(QStringLiteral("gbordenar"), QStringLiteral(" Ordenar:  "));
    cbdescricao = adicionarCaixa(QStringLiteral("cbdescricao"), QStringLiteral("Descrição"), true);
    excluirMutuamente({cbagrupar_estrutura, cbagrupar_grupo, cbagrupar_familia}, false);

    // Subgroups and subfamilies are read within the initial group or family;
    // with none there, the lookup of every row answers it into the final field.
    const auto filhos = [](const FaixaCodigosRelatorio& filho, const FaixaCodigosRelatorio& paiFaixa,
                           const QString& coluna, const QString& todos) {
        for (CampoCodigoRelatorio* c : {filho.inicial, filho.final}) {
            c->colunaPai = coluna;
            c->pai = [paiFaixa] { return paiFaixa.inicial->nome->text().isEmpty() ? 0 : paiFaixa.inicial->valor(); };
            c->classeConsultaTodos = todos;
            c->aoEscolherPai = [paiFaixa](int p) { paiFaixa.final->buscar(p); };
        }
    };
    filhos(subgrupo, grupo, QStringLiteral("GRUPO"), QStringLiteral("Tfrmcons_subgrupo_grupo_materia_prima"));
    filhos(subfamilia, familia, QStringLiteral("FAMILIA"), QStringLiteral("Tfrmcons_subfamilia_materia_prima"));
    // The subfamily lookup lists every family's rows in any case.
    subfamilia.inicial->cadastro.classeConsulta = QStringLiteral("Tfrmcons_subfamilia_materia_prima");
    subfamilia.final->cadastro.classeConsulta = QStringLiteral("Tfrmcons_subfamilia_materia_prima");

    filtroDaCaixa(cbempresa, controles(edtempresa));
    filtroDaCaixa(cbestrutura, controles(edtestrutura));
    interligar(cbgrupo, grupo, cbsubgrupo, subgrupo, QStringLiteral("SUBGRUPO_MATERIA_PRIMA"), QStringLiteral("GRUPO"));
    interligar(cbfamilia, familia, cbsubfamilia, subfamilia, QStringLiteral("SUBFAMILIA_MATERIA_PRIMA"),
               QStringLiteral("FAMILIA"));

    // Every filter starts hidden, so the screen has its size before it is shown.
    const auto ocultarFiltros = [this] {
        mostrar(edtempresa, false);
        mostrar(edtestrutura, false);
        for (const FaixaCodigosRelatorio* f : {&grupo, &subgrupo, &familia, &subfamilia})
            mostrar(*f, false);
        cbsubgrupo->setEnabled(false);
        cbsubfamilia->setEnabled(false);
    };
    ocultarFiltros();
    adicionarPadrao([this] {
        for (QCheckBox* c : {cbempresa, cbgrupo, cbsubgrupo, cbfamilia, cbsubfamilia, cbestrutura})
            c->setChecked(false);
        for (CampoCodigoRelatorio* c : {edtempresa, grupo.inicial, grupo.final, subgrupo.inicial, subgrupo.final,
                                        familia.inicial, familia.final, subfamilia.inicial, subfamilia.final,
                                        edtestrutura})
            c->definir(QString(), QString());
        mostrar(edtempresa, false);
        mostrar(edtestrutura, false);
        for (const FaixaCodigosRelatorio* f : {&grupo, &subgrupo, &familia, &subfamilia})
            mostrar(*f, false);
        cbsubgrupo->setEnabled(false);
        cbsubfamilia->setEnabled(false);
        cbempresa->setFocus();
    });

    btnImprimir->setText(QStringLiteral("Filtrar"));
    btnImprimir->setObjectName(QStringLiteral("btnfiltrar"));
    imprimirDeTbtemp(true);
    definirTextoNoDestino(false);
    // The rows are every company's materials without the company: a group
    // (structure, family) is one where its code and description agree.
    montarLayout(adicionarLayout(QStringLiteral("rlestrutura")), QStringLiteral("PR_ESTRUTURA"),
                 QStringLiteral("E_DESCRICAO_ESTRUTURA"), {});
    montarLayout(adicionarLayout(QStringLiteral("rl")), QStringLiteral("PR_GRUPO"), QStringLiteral("G_DESCRICAO_GRUPO"),
                 {QStringLiteral("PR_GRUPO"), QStringLiteral("G_DESCRICAO_GRUPO"), QStringLiteral("PR_SUBGRUPO"),
                  QStringLiteral("S_DESCRICAO_SUBGRUPO")});
    montarLayout(adicionarLayout(QStringLiteral("rlfamilia")), QStringLiteral("PR_FAMILIA"),
                 QStringLiteral("F_DESCRICAO_FAMILIA"),
                 {QStringLiteral("PR_FAMILIA"), QStringLiteral("F_DESCRICAO_FAMILIA"), QStringLiteral("PR_SUBFAMILIA"),
                  QStringLiteral("SF_DESCRICAO_SUBFAMILIA")});
    definirLayoutsDeFiltro(true);
    concluirMontagem();
    teclas()->removeActions(Qt::Key_F10);
}

void Tfrmrel_materia_prima_resumido::faixaFilhos(FaixaCodigosRelatorio f, const QString& tabela,
                                                 const QString& colunaPai, int pai)
{
    trgeral->ensureActive();
    // Table and column come from the program's constants above.
    db::Query q(*trgeral, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM %1 WHERE EMPRESA = :EMPRESA AND %2 = :PAI "
                                         "AND CADASTRO BETWEEN 1 AND 99999999 ORDER BY CADASTRO")
                              .arg(tabela, colunaPai));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("PAI"), pai);
    q.open();
    if (q.isEmpty())
        return;
    q.first();
    f.inicial->definir(q.field(0).asString(), q.field(1).asString());
    q.last();
    f.final->definir(q.field(0).asString(), q.field(1).asString());
}

void Tfrmrel_materia_prima_resumido::interligar(QCheckBox* cbpai, FaixaCodigosRelatorio faixaPai, QCheckBox* cbfilho,
                                                FaixaCodigosRelatorio faixaFilho, const QString& tabelaFilho,
                                                const QString& colunaPai)
{
    connect(cbpai, &QCheckBox::toggled, this, [=, this](bool marcada) {
        mostrar(faixaPai, marcada);
        cbfilho->setEnabled(marcada);
        if (!marcada) {
            cbfilho->setChecked(false);
            mostrar(faixaFilho, false);
            return;
        }
        if (faixaPai.inicial->edit->text().trimmed().isEmpty()) {
            if (const auto f = FaixaCadastro(*trgeral, faixaPai.inicial->cadastro)) {
                faixaPai.inicial->definir(QString::number(f->first.codigo), f->first.nome);
                faixaPai.final->definir(QString::number(f->second.codigo), f->second.nome);
            }
        }
        faixaPai.inicial->edit->setFocus();
    });
    connect(cbfilho, &QCheckBox::toggled, this, [=, this](bool marcada) {
        if (marcada) {
            faixaPai.final->definir(QString(), QString());
            mostrar(faixaPai.final, false);
            mostrar(faixaFilho, true);
            if (faixaFilho.inicial->edit->text().trimmed().isEmpty())
                faixaFilhos(faixaFilho, tabelaFilho, colunaPai, faixaPai.inicial->valor());
            faixaFilho.inicial->edit->setFocus();
        } else {
            mostrar(faixaFilho, false);
            if (cbpai->isChecked()) {
                faixaPai.final->definir(QString(), QString());
                mostrar(faixaPai.final, true);
            }
        }
    });
    // Leaving the initial parent with the child ticked: the child's range
    // follows the parent in the final field when there is one.
    connect(faixaPai.inicial, &CampoCodigoRelatorio::alterado, this, [=, this] {
        if (cbfilho->isChecked() && !faixaPai.final->edit->text().trimmed().isEmpty())
            faixaFilhos(faixaFilho, tabelaFilho, colunaPai, faixaPai.final->valor());
    });
}

void Tfrmrel_materia_prima_resumido::validarFiltros()
{
    // Each code is read again in the current company (a subgroup within the
    // initial group as it is now), so a code left from an earlier choice is
    // refused where it was typed.
    const auto exigir = [](bool condicao, CampoCodigoRelatorio* c, const char* mensagem) {
        if (condicao)
            c->conferirDigitado();
        if (condicao && !informado(c)) {
            c->edit->setFocus();
            MensagemAtencao(QString::fromUtf8(mensagem), true);
        }
    };
    // The company code names which company's materials; an empty one lists nothing sensible.
    exigir(cbempresa->isChecked(), edtempresa, "Empresa não Informado. Preencha o Campo para Continuar...");
    exigir(cbgrupo->isChecked(), grupo.inicial,
           "Grupo de Materia Prima Inicial não Informado. Preencha o Campo para Continuar...");
    exigir(cbgrupo->isChecked() && !cbsubgrupo->isChecked(), grupo.final,
           "Grupo de Materia Prima Final não Informado. Preencha o Campo para Continuar...");
    exigir(cbsubgrupo->isChecked(), subgrupo.inicial,
           "Subgrupo de Materia Prima Inicial não Informado. Preencha o Campo para Continuar...");
    exigir(cbsubgrupo->isChecked(), subgrupo.final,
           "Subgrupo de Materia Prima Final não Informado. Preencha o Campo para Continuar...");
    exigir(cbfamilia->isChecked(), familia.inicial,
           "Família de Materia Prima Inicial não Informado. Preencha o Campo para Continuar...");
    exigir(cbfamilia->isChecked() && !cbsubfamilia->isChecked(), familia.final,
           "Familia de Materia Prima Final não Informado. Preencha o Campo para Continuar...");
    exigir(cbsubfamilia->isChecked(), subfamilia.inicial,
           "SubFamília de Materia Prima Inicial não Informado. Preencha o Campo para Continuar...");
    exigir(cbsubfamilia->isChecked(), subfamilia.final,
           "SubFamília de Materia Prima Final não Informado. Preencha o Campo para Continuar...");
    if (cbestrutura->isChecked() && (!edtestrutura->transacao
                                     || !BuscarCadastroTexto(*trgeral, edtestrutura->cadastro, edtestrutura->texto()))) {
        edtestrutura->edit->setFocus();
        MensagemAtencao(QStringLiteral("Estrutura do Materia Prima não Informada. Preencha o Campo para Continuar..."),
                        true);
    }
}

QString Tfrmrel_materia_prima_resumido::montarTitulo()
{
    return QStringLiteral("Mapa de Materia Prima");
}

QList<OpcaoFiltroRelatorio> Tfrmrel_materia_prima_resumido::opcoesFiltro() const
{
    using C = CondicaoRelatorio;
    QList<OpcaoFiltroRelatorio> o;
    o.append({nullptr, [] { return QList<C>{C::igual(QStringLiteral("PR.TIPO_MATERIA_PRIMA"), QStringLiteral("2"))}; },
              {}, {}});
    o.append({cbempresa, [this] { return QList<C>{C::igual(QStringLiteral("PR.EMPRESA"), edtempresa->valor())}; },
              [this] { return QList<LinhaFiltroRelatorio>{linha(QStringLiteral("Empresa ==>"), edtempresa)}; }, {}});
    // A parent range alone, or one parent with a range of its children.
    const auto hierarquia = [&o](QCheckBox* cbpai, QCheckBox* cbfilho, FaixaCodigosRelatorio pai,
                                 FaixaCodigosRelatorio filho, const QString& colunaPai, const QString& colunaFilho,
                                 const QString& nomePai, const QString& nomeFilho) {
        o.append({cbpai, [=] { return QList<C>{C::entre(colunaPai, pai.inicial->valor(), pai.final->valor())}; },
                  [=] {
                      return QList<LinhaFiltroRelatorio>{linha(nomePai + QStringLiteral(" Inicial ==>"), pai.inicial),
                                                         linha(nomePai + QStringLiteral(" Final ==>"), pai.final)};
                  },
                  [cbfilho] { return !cbfilho->isChecked(); }});
        o.append({cbfilho,
                  [=] {
                      return QList<C>{C::igual(colunaPai, pai.inicial->valor()),
                                      C::entre(colunaFilho, filho.inicial->valor(), filho.final->valor())};
                  },
                  [=] {
                      return QList<LinhaFiltroRelatorio>{linha(nomePai + QStringLiteral(" ==>"), pai.inicial),
                                                         linha(nomeFilho + QStringLiteral(" Inicial ==>"), filho.inicial),
                                                         linha(nomeFilho + QStringLiteral(" Final ==>"), filho.final)};
                  },
                  {}});
    };
    hierarquia(cbgrupo, cbsubgrupo, grupo, subgrupo, QStringLiteral("PR.GRUPO_MATERIAL"),
               QStringLiteral("PR.SUBGRUPO_MATERIAL"), QStringLiteral("Grupo"), QStringLiteral("Subgrupo"));
    hierarquia(cbfamilia, cbsubfamilia, familia, subfamilia, QStringLiteral("PR.FAMILIA_MATERIAL"),
               QStringLiteral("PR.SUBFAMILIA_MATERIAL"), QStringLiteral("Família"), QStringLiteral("SubFamília"));
    o.append({cbestrutura, [this] { return QList<C>{C::igual(QStringLiteral("PR.ESTRUTURA"), edtestrutura->texto())}; },
              [this] {
                  return QList<LinhaFiltroRelatorio>{{QStringLiteral("Estrutura ==>"), edtestrutura->texto(),
                                                      QStringLiteral(" - ") + edtestrutura->nome->text()}};
              },
              {}});
    o.append({nullptr, [] { return QList<C>{C::diferente(QStringLiteral("PR.INATIVO"), QStringLiteral("2"))}; }, {},
              [this] { return !cblistar_inativos->isChecked(); }});
    return o;
}

void Tfrmrel_materia_prima_resumido::montarConsulta(SqlRelatorio& sql)
{
    const QString colunas = QStringLiteral(
        "PR.GRUPO_MATERIAL, G.DESCRICAO, PR.SUBGRUPO_MATERIAL, S.DESCRICAO, PR.CADASTRO, PR.DESCRICAO, PR.UNIDADE, "
        "PR.PRECO_CUSTO, PR.VOLUME, PR.REFERENCIA, PR.PRECO_VENDA, PR.SALDO, PR.CUBAGEM, PR.ESPESSURA_TECNICA, "
        "PR.ESTRUTURA, E.DESCRICAO, PR.FAMILIA_MATERIAL, F.DESCRICAO, PR.SUBFAMILIA_MATERIAL, SF.DESCRICAO");
    sql << QStringLiteral(
        "SELECT PR.GRUPO_MATERIAL PR_GRUPO, G.DESCRICAO G_DESCRICAO_GRUPO, PR.SUBGRUPO_MATERIAL PR_SUBGRUPO, "
        "S.DESCRICAO S_DESCRICAO_SUBGRUPO, PR.CADASTRO PR_CADASTRO, PR.DESCRICAO PR_DESCRICAO, PR.UNIDADE PR_UNIDADE, "
        "PR.PRECO_CUSTO PR_PRECO_CUSTO, PR.VOLUME PR_VOLUME, PR.REFERENCIA PR_REFERENCIA, "
        "PR.PRECO_VENDA PR_PRECO_VENDA, PR.SALDO PR_SALDO, PR.CUBAGEM PR_CUBAGEM, '' TIPO, "
        "PR.ESPESSURA_TECNICA PR_ESPESSURA_TECNICA, PR.ESTRUTURA PR_ESTRUTURA, E.DESCRICAO E_DESCRICAO, "
        "PR.FAMILIA_MATERIAL PR_FAMILIA, F.DESCRICAO F_DESCRICAO_FAMILIA, PR.SUBFAMILIA_MATERIAL PR_SUBFAMILIA, "
        "SF.DESCRICAO SF_DESCRICAO_SUBFAMILIA")
        << QStringLiteral("FROM PRODUTO PR")
        << QStringLiteral("LEFT JOIN GRUPO_MATERIA_PRIMA G ON G.EMPRESA = PR.EMPRESA AND G.CADASTRO = PR.GRUPO_MATERIAL")
        << QStringLiteral("LEFT JOIN SUBGRUPO_MATERIA_PRIMA S ON S.EMPRESA = PR.EMPRESA AND S.GRUPO = PR.GRUPO_MATERIAL "
                          "AND S.CADASTRO = PR.SUBGRUPO_MATERIAL")
        << QStringLiteral("LEFT JOIN FAMILIA_MATERIA_PRIMA F ON F.EMPRESA = PR.EMPRESA AND F.CADASTRO = PR.FAMILIA_MATERIAL")
        << QStringLiteral("LEFT JOIN SUBFAMILIA_MATERIA_PRIMA SF ON SF.EMPRESA = PR.EMPRESA "
                          "AND SF.FAMILIA = PR.FAMILIA_MATERIAL AND SF.CADASTRO = PR.SUBFAMILIA_MATERIAL")
        << QStringLiteral("LEFT JOIN ESTRUTURA_MATERIA_PRIMA E ON E.EMPRESA = PR.EMPRESA AND E.CADASTRO = PR.ESTRUTURA");
    AplicarOpcoesFiltro(opcoesFiltro(), sql);
    // No aggregate: identical rows (one material alike in two companies) come once.
    sql << QStringLiteral("GROUP BY ") + colunas;
    if (cbdescricao->isChecked())
        sql << QStringLiteral("ORDER BY G.DESCRICAO, PR.GRUPO_MATERIAL, S.DESCRICAO, PR.SUBGRUPO_MATERIAL, PR.ESTRUTURA, "
                              "E.DESCRICAO, PR.DESCRICAO, PR.CADASTRO, PR.UNIDADE, PR.PRECO_CUSTO, PR.VOLUME, "
                              "PR.REFERENCIA, PR.PRECO_VENDA, PR.SALDO, PR.CUBAGEM, PR.ESPESSURA_TECNICA, "
                              "PR.FAMILIA_MATERIAL, F.DESCRICAO, PR.SUBFAMILIA_MATERIAL, SF.DESCRICAO");
    else
        sql << QStringLiteral("ORDER BY PR.GRUPO_MATERIAL, G.DESCRICAO, PR.SUBGRUPO_MATERIAL, S.DESCRICAO, PR.ESTRUTURA, "
                              "E.DESCRICAO, PR.CADASTRO, PR.DESCRICAO, PR.UNIDADE, PR.PRECO_CUSTO, PR.VOLUME, "
                              "PR.REFERENCIA, PR.PRECO_VENDA, PR.SALDO, PR.CUBAGEM, PR.ESPESSURA_TECNICA, "
                              "PR.FAMILIA_MATERIAL, F.DESCRICAO, PR.SUBFAMILIA_MATERIAL, SF.DESCRICAO");
}

bool Tfrmrel_materia_prima_resumido::carregarDados()
{
    EscopoProgresso progresso(QStringLiteral("Buscando dados das Matérias Primas..."));
    using db::FieldType;
    tbtemp->close();
    tbtemp->clearFields();
    // Rows go in in arrival order and are sorted once at the end: an index
    // left active from the last run would sort the whole table at every row.
    tbtemp->setIndexName(QString());
    const struct {
        const char* nome;
        FieldType tipo;
        int tamanho;
        const char* coluna;
    } campos[] = {{"PR_GRUPO", FieldType::Integer, 0, "PR_GRUPO"},
                  {"G_DESCRICAO_GRUPO", FieldType::VarChar, 50, "G_DESCRICAO_GRUPO"},
                  {"PR_SUBGRUPO", FieldType::Integer, 0, "PR_SUBGRUPO"},
                  {"S_DESCRICAO_SUBGRUPO", FieldType::VarChar, 50, "S_DESCRICAO_SUBGRUPO"},
                  {"PR_FAMILIA", FieldType::Integer, 0, "PR_FAMILIA"},
                  {"F_DESCRICAO_FAMILIA", FieldType::VarChar, 50, "F_DESCRICAO_FAMILIA"},
                  {"PR_SUBFAMILIA", FieldType::Integer, 0, "PR_SUBFAMILIA"},
                  {"SF_DESCRICAO_SUBFAMILIA", FieldType::VarChar, 50, "SF_DESCRICAO_SUBFAMILIA"},
                  {"PR_ESTRUTURA", FieldType::VarChar, 15, "PR_ESTRUTURA"},
                  {"E_DESCRICAO_ESTRUTURA", FieldType::VarChar, 50, "E_DESCRICAO"},
                  {"PR_CADASTRO", FieldType::Integer, 0, "PR_CADASTRO"},
                  {"PR_DESCRICAO", FieldType::VarChar, 120, "PR_DESCRICAO"},
                  {"PR_UNIDADE", FieldType::VarChar, 3, "PR_UNIDADE"},
                  {"PR_REFERENCIA", FieldType::VarChar, 20, "PR_REFERENCIA"},
                  {"PR_PRECO_CUSTO", FieldType::Double, 0, "PR_PRECO_CUSTO"},
                  {"PR_PRECO_VENDA", FieldType::Double, 0, "PR_PRECO_VENDA"},
                  {"PR_SALDO", FieldType::Double, 0, "PR_SALDO"},
                  {"PR_VOLUME", FieldType::Double, 0, "PR_VOLUME"},
                  {"PR_CUBAGEM", FieldType::Double, 0, "PR_CUBAGEM"},
                  {"TIPO", FieldType::VarChar, 10, "TIPO"},
                  {"PR_ESPESSURA_TECNICA", FieldType::VarChar, 50, "PR_ESPESSURA_TECNICA"}};
    for (const auto& c : campos)
        tbtemp->addField(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
    tbtemp->open();
    progresso.texto(QStringLiteral("Buscando dados das Matérias Primas"));
    for (query1->first(); !query1->eof(); query1->next()) {
        QVariantList linha;
        for (const auto& c : campos) {
            const db::Field f = query1->field(QString::fromLatin1(c.coluna));
            QVariant v = f.isNull() ? QVariant() : f.value();
            if (c.tipo == FieldType::Double && !f.isNull())
                v = f.asDouble();
            if (qstrcmp(c.nome, "PR_PRECO_CUSTO") == 0 && !f.isNull())
                v = os::roundHalfAway(f.asDouble(), 2);
            if (c.tipo == FieldType::VarChar && f.isNull())
                v = QVariant();
            linha << v;
        }
        tbtemp->appendRecord(linha);
    }
    const bool descricao = cbdescricao->isChecked();
    QString campos_;
    if (cbagrupar_estrutura->isChecked())
        campos_ = descricao ? QStringLiteral("E_DESCRICAO_ESTRUTURA;PR_ESTRUTURA;S_DESCRICAO_SUBGRUPO;PR_SUBGRUPO;PR_DESCRICAO;PR_CADASTRO")
                            : QStringLiteral("PR_ESTRUTURA;E_DESCRICAO_ESTRUTURA;PR_SUBGRUPO;S_DESCRICAO_SUBGRUPO;PR_CADASTRO;PR_DESCRICAO");
    else if (cbagrupar_grupo->isChecked())
        campos_ = descricao ? QStringLiteral("G_DESCRICAO_GRUPO;PR_GRUPO;S_DESCRICAO_SUBGRUPO;PR_SUBGRUPO;PR_DESCRICAO;PR_CADASTRO")
                            : QStringLiteral("PR_GRUPO;G_DESCRICAO_GRUPO;PR_SUBGRUPO;S_DESCRICAO_SUBGRUPO;PR_CADASTRO;PR_DESCRICAO");
    else
        campos_ = descricao ? QStringLiteral("F_DESCRICAO_FAMILIA;PR_FAMILIA;SF_DESCRICAO_SUBFAMILIA;PR_SUBFAMILIA;PR_DESCRICAO;PR_CADASTRO")
                            : QStringLiteral("PR_FAMILIA;F_DESCRICAO_FAMILIA;PR_SUBFAMILIA;SF_DESCRICAO_SUBFAMILIA;PR_CADASTRO;PR_DESCRICAO");
    // Indexes stay with the table: one per order, named by its fields.
    if (!ordens_.contains(campos_)) {
        tbtemp->addIndex(campos_, campos_);
        ordens_ << campos_;
    }
    tbtemp->setIndexName(campos_);
    return tbtemp->recordCount() > 0;
}

LayoutRelatorio* Tfrmrel_materia_prima_resumido::escolherLayout()
{
    if (cbagrupar_estrutura->isChecked())
        return layoutRelatorio(QStringLiteral("rlestrutura"));
    if (cbagrupar_grupo->isChecked())
        return layoutRelatorio(QStringLiteral("rl"));
    return layoutRelatorio(QStringLiteral("rlfamilia"));
}

void Tfrmrel_materia_prima_resumido::montarLayout(LayoutRelatorio& lr, const QString& campoGrupo,
                                                  const QString& campoNome, const QStringList& grupoInterno)
{
    using report::px;
    // Only the preview and the printer print; the printer after its set-up does not.
    lr.imprimeAposConfigurar = false;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const double linha = px(12);
    const struct {
        const char* titulo;
        const char* campo;
        double x, largura;
        Qt::Alignment alinhamento;
        const char* mascara;
    } colunas[] = {{"Código", "PR_CADASTRO", 0, 50, Qt::AlignRight, ""},
                   {"Descrição do Produto", "PR_DESCRICAO", 55, 420, Qt::AlignLeft, ""},
                   {"UN", "PR_UNIDADE", 480, 30, Qt::AlignHCenter, ""},
                   {"Ref.", "PR_REFERENCIA", 515, 100, Qt::AlignHCenter, ""},
                   {"Preço Custo", "PR_PRECO_CUSTO", 620, 90, Qt::AlignRight, ",0.000"}};
    l.columnHeader.height = linha + px(3);
    l.detail.height = linha;
    for (const auto& c : colunas) {
        const QRectF r{px(c.x), 0, px(c.largura), linha};
        l.columnHeader.addLabel(r, QString::fromUtf8(c.titulo), c.alinhamento).setBold();
        l.detail.addField(r, QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara), c.alinhamento);
    }
    l.columnHeader.addLine(linha + px(1));
    auto& externo = l.addGroup(QStringLiteral("externo"), QStringList{campoGrupo, campoNome});
    externo.header.height = linha + px(2);
    externo.header.addComputed({0, px(2), l.width(), linha}, [campoGrupo, campoNome](const report::Context& c) {
        return c.text(campoGrupo) + QStringLiteral(" - ") + c.text(campoNome);
    }).setBold();
    externo.footer.height = px(4);
    externo.footer.addLine(px(2), 0, -1, 1.0);
    if (!grupoInterno.isEmpty()) {
        auto& interno = l.addGroup(QStringLiteral("interno"), grupoInterno);
        interno.footer.height = px(3);
        interno.footer.addLine(px(1), 0, -1, 0.25);
    }
    MontarRodapePadrao(l, false);
}
