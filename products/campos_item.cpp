/*
 * Builds the item fields whose columns depend on one another and ties the rules to the widgets and
 * to the screen's query. The fiscal part clears or refuses the CEST according to the NCM, and
 * limits the relief reasons to the ICMS situation. The unit and child-code fields check typed text
 * in a text setter placed on the query's column, which refuses what the tables lack. The
 * child-code field also hands back a rule that the parent's field must run after a change. The
 * rules keep a reference to the screen and read its current row when they run, so the screen has
 * to outlive them.
 */
#include "products/campos_item.h"

#include "fiscal_tables/consultas_fiscais.h"
#include "frames/cadastro_base.h"
#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "products/regras_produto.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/db/query.h"
#include "platform/ui/data_controls.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

// The NCM row, when it exists and is active.
std::optional<QString> ncmAtivoItem(db::Transaction& tr, const QString& ncm)
{
    // A blank code gives no value without a query, which the callers treat just like an inactive
    // NCM.
    if (ncm.trimmed().isEmpty())
        return std::nullopt;
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, INATIVO FROM CLASSIFICACAO_FISCAL WHERE CADASTRO = :CADASTRO"));
    q.setString(QStringLiteral("CADASTRO"), ncm.trimmed());
    q.open();
    // The column's name reads the other way round: a row counts as active when INATIVO holds "1",
    // and any other content, null included, counts as inactive.
    if (q.isEmpty() || q.field(1).asString().trimmed() != QLatin1String("1"))
        return std::nullopt;
    return q.field(0).asString();
}

// Puts the row in edit mode before a rule writes to it. A closed query is left alone, and a row
// already being edited is not opened for editing twice.
void editarItemFiscal(TfrmCadastroBase& tela)
{
    if (tela.query1->isActive() && !tela.query1->isEditing())
        tela.query1->edit();
}

// The NCM and the CEST emptied with their descriptions.
void limparNcmItem(TfrmCadastroBase& tela, const CamposFiscaisItem& c, bool ncm)
{
    // Edit mode has to come before the columns are emptied. With `ncm` false the NCM stays and
    // just the CEST goes, which is the case of a valid NCM newly chosen.
    editarItemFiscal(tela);
    if (ncm) {
        tela.query1->field(QStringLiteral("CLASSIFICACAO_FISCAL")).setNull();
        c.edtclassificacao_fiscal->setDescriptionText(QString());
    }
    tela.query1->field(QStringLiteral("CEST")).setNull();
    c.edtcest->setDescriptionText(QString());
}

// No CEST is taken for an item without its NCM: the CESTs it takes are those
// the NCM's list names (empty: it has one).
QString cestSemNcmItem(TfrmCadastroBase& tela)
{
    if (!tela.query1->field(QStringLiteral("CLASSIFICACAO_FISCAL")).asString().trimmed().isEmpty())
        return {};
    return QStringLiteral("Informe a Classificação Fiscal antes do CEST: o CEST aceito depende dela. Verifique...");
}

} // namespace

CamposFiscaisItem AdicionarCamposFiscaisItem(TfrmCadastroBase& tela, QFormLayout* primeira, QFormLayout* segunda)
{
    // The fields' rules read the pointers after this returns: each rule holds them.
    const auto c = std::make_shared<CamposFiscaisItem>();
    // Fills what the references have in common; the callers then adjust the returned copy before
    // adding it, since the field is built from what adicionarReferencia receives.
    const auto referencia = [](CadastroCodigo cadastro, const char* coluna, const char* rotulo,
                               int tamanhoResposta = 0, const char* modo = "n") {
        CampoReferencia r;
        r.cadastro = std::move(cadastro);
        r.coluna = QString::fromLatin1(coluna);
        r.rotulo = QString::fromUtf8(rotulo);
        r.tamanhoResposta = tamanhoResposta;
        r.modoPesquisa = QString::fromLatin1(modo);
        return r;
    };
    // The fields are added in the order they are to appear, so moving a block moves its field on
    // the screen.
    tela.adicionarEm(primeira);
    CampoReferencia tributo = referencia(cadastros::tributo(), "TRIBUTO", "Tributo ICMS", 10);
    tributo.textoPesquisaDescricao = false;
    c->edttributo = tela.adicionarReferencia(tributo);
    CampoReferencia legislacao = referencia(cadastros::legislacao(), "LEGISLACAO", "Legislação");
    legislacao.filtro = FiltroLegislacao(QStringLiteral("Venda"));
    c->edtlegislacao = tela.adicionarReferencia(legislacao);
    c->edtnatureza_operacao =
        tela.adicionarReferencia(referencia(cadastros::naturezaOperacao(), "NATUREZA_OPERACAO", "Natureza Sai.", 10));
    c->edtnatureza_operacao_entrada = tela.adicionarReferencia(
        referencia(cadastros::naturezaOperacao(), "NATUREZA_OPERACAO_ENTRADA", "Natureza Ent.", 10));

    // These rules are built while edtcest is still null. They reach it through the shared struct,
    // which is complete by the time someone uses the field.
    CampoReferencia ncm = referencia(cadastros::classificacaoFiscal(), "CLASSIFICACAO_FISCAL", "Classif. Fiscal");
    ncm.textoPesquisaDescricao = false;
    // The CESTs allowed depend on the NCM: a choice starts the CEST afresh.
    ncm.aoEscolher = [&tela, c](const QVariant& codigo) {
        tela.trquery1->ensureActive();
        // An active NCM passes false, so the choice stays and the CEST is emptied; an inactive one
        // passes true and both are emptied.
        limparNcmItem(tela, *c, !ncmAtivoItem(*tela.trquery1, codigo.toString()));
    };
    // An NCM typed that is registered but inactive is refused as one the
    // table lacks, with what the save would say of it.
    ncm.recusar = [&tela](const QVariant& codigo) {
        tela.trquery1->ensureActive();
        return ncmAtivoItem(*tela.trquery1, codigo.toString()) ? QString() : MensagemNcmInativo;
    };
    ncm.aoSair = [&tela, c](const QVariant& codigo) {
        // With no code, no text and no CEST there is nothing to empty, and returning here keeps a
        // mere pass through the field from putting the row in edit mode.
        if (codigo.isNull() && c->edtclassificacao_fiscal->codeEdit()->text().trimmed().isEmpty() &&
            tela.query1->field(QStringLiteral("CEST")).isNull())
            return;
        tela.trquery1->ensureActive();
        // An active NCM keeps its CEST on leaving, unlike a choice in the lookup, which drops it.
        // A null code with a CEST still stored ends here as not active, so the CEST does not
        // outlast its NCM.
        if (!ncmAtivoItem(*tela.trquery1, codigo.toString()))
            limparNcmItem(tela, *c, true);
    };
    c->edtclassificacao_fiscal = tela.adicionarReferencia(ncm);
    CampoReferencia pis = referencia(cadastros::tributoPis(), "TRIBUTO_PIS", "Tributo PIS", 10);
    pis.textoPesquisaDescricao = false;
    // The PIS, COFINS and IPI situations are two characters: "501" reads "50".
    pis.caracteresCodigo = 2;
    c->edttributo_pis = tela.adicionarReferencia(pis);
    CampoReferencia cofins = referencia(cadastros::tributoCofins(), "TRIBUTO_COFINS", "Tributo COFINS", 10);
    cofins.textoPesquisaDescricao = false;
    cofins.caracteresCodigo = 2;
    c->edttributo_cofins = tela.adicionarReferencia(cofins);
    CampoReferencia tributoIpi = referencia(cadastros::tributoIpi(), "TRIBUTO_IPI", "Tributo IPI", 2, "c");
    tributoIpi.caracteresCodigo = 2;
    c->edttributo_ipi = tela.adicionarReferencia(tributoIpi);

    tela.adicionarEm(segunda);
    CampoReferencia cenq = referencia(cadastros::cenq(), "CENQ", "CENQ", 3, "c");
    cenq.textoPesquisaDescricao = false;
    cenq.descricaoEmUmaLinha = true;
    cenq.tamanhoDescricao = 100;
    c->edtcenq = tela.adicionarReferencia(cenq);

    CampoReferencia motivo =
        referencia(cadastros::motivoDesoneracaoIcms(), "MOTIVO_DESONERACAO_ICMS", "Motivo Deson.");
    motivo.textoPesquisaDescricao = false;
    motivo.antesPesquisar = [&tela, c] {
        // The reasons depend on the ICMS situation: none without one.
        if (!tela.query1->field(QStringLiteral("TRIBUTO")).asString().trimmed().isEmpty())
            return true;
        MensagemAtencao(QStringLiteral("Tributo de ICMS inválido. Verifique..."));
        FocarNaPagina(c->edttributo->codeEdit());
        return false;
    };
    motivo.filtroAoPesquisar = [&tela] {
        // TRIBUTO is read when the filter is asked for, so a situation changed since the field was
        // built is the one that counts.
        return FiltroMotivoPorTributo(tela.query1->field(QStringLiteral("TRIBUTO")).asString().trimmed());
    };
    c->edtmotivo_desoneracao_icms = tela.adicionarReferencia(motivo);

    CampoReferencia cest = referencia(cadastros::cest(), "CEST", "CEST");
    cest.descricaoEmUmaLinha = true;
    cest.tamanhoDescricao = 100;
    // Typed or chosen, a CEST is one its lookup lists for the item's NCM (the
    // register's one rule: the NCM or one of its leading parts on its list).
    cest.filtroAoPesquisar = [&tela] {
        return FiltroCestPorNcm(tela.query1->field(QStringLiteral("CLASSIFICACAO_FISCAL")).asString().trimmed());
    };
    // Seven digits typed with or without the points are one code; a text
    // without digits stays as typed, to be refused as such.
    cest.codigoDigitado = [](const QString& digitado) {
        const QString codigo = NormalizarCest(digitado);
        return codigo.isEmpty() ? digitado : codigo;
    };
    cest.antesPesquisar = [&tela] {
        const QString semNcm = cestSemNcmItem(tela);
        if (semNcm.isEmpty())
            return true;
        MensagemAtencao(semNcm);
        return false;
    };
    // The same rule as before the lookup, but its text is returned instead of shown in a message
    // here. An empty text lets the code through.
    cest.recusar = [&tela](const QVariant&) { return cestSemNcmItem(tela); };
    c->edtcest = tela.adicionarReferencia(cest);

    CampoReferencia beneficio = referencia(cadastros::beneficioFiscal(), "BENEFICIO_FISCAL", "Benefício Fiscal");
    beneficio.descricaoEmUmaLinha = true;
    beneficio.tamanhoDescricao = 100;
    c->edtbeneficio_fiscal = tela.adicionarReferencia(beneficio);

    // Rates, the ICMS base reductions per rate and the invoice remark.
    const auto taxa = [&tela](const QString& rotulo, const QString& coluna, const char* formato) {
        ui::DataLineEdit* e = tela.adicionarTexto(rotulo, coluna, ui::CharCase::Normal);
        e->setDisplayFormat(QString::fromLatin1(formato));
        // The editing format is the display format without the thousands comma: ",0.0000" becomes
        // "0.0000", while "0.00" stays as it is.
        e->setEditFormat(QString::fromLatin1(formato).remove(QLatin1Char(',')));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(80);
        return e;
    };
    ui::DataLineEdit* ipi = taxa(QStringLiteral("%  I.P.I."), QStringLiteral("IPI"), "0.00");
    ui::DataLineEdit* iss = taxa(QStringLiteral("%  I.S.S."), QStringLiteral("ISS"), "0.00");
    ui::DataLineEdit* ii = taxa(QStringLiteral("%  I.I."), QStringLiteral("ALIQUOTA_IMPORTACAO"), "0.00");
    tela.juntarNaLinha(ipi, iss);
    // The first join puts ipi and iss together, so the third field is joined to their parent
    // widget and not to ipi itself.
    tela.juntarNaLinha(ipi->parentWidget(), ii);
    QList<ui::DataLineEdit*> reducoes;
    for (const char* aliquota : {"04", "07", "12", "17", "18", "19"})
        reducoes << taxa(QStringLiteral("Red %1% Icms").arg(QString::fromLatin1(aliquota)),
                         QStringLiteral("REDUCAO_ALIQUOTA_") + QString::fromLatin1(aliquota), ",0.0000");
    // Two lines of three: i = 0 joins the reductions 04, 07 and 12, and i = 3 joins 17, 18 and 19.
    // The bound and the indexes rely on the list above having six rates.
    for (int i = 0; i < 6; i += 3) {
        tela.juntarNaLinha(reducoes[i], reducoes[i + 1]);
        tela.juntarNaLinha(reducoes[i]->parentWidget(), reducoes[i + 2]);
    }
    c->edtobservacao_faturamento_produto = tela.adicionarTexto(
        QStringLiteral("Observação do Faturamento do Produto"), QStringLiteral("OBSERVACAO_FATURAMENTO_PRODUTO"));
    // The caller gets a copy of the pointers, while the rules go on holding the shared struct.
    return *c;
}

ui::DataCodeEdit* AdicionarUnidadeItem(TfrmCadastroBase& tela, const QString& coluna, const QString& rotulo,
                                       const QString& nomeItem, const QString& nomeUnidade)
{
    CampoReferencia unidade;
    unidade.cadastro = cadastros::unidadeMedida();
    unidade.coluna = coluna;
    unidade.rotulo = rotulo;
    unidade.tamanhoResposta = 3;
    // The check on leaving is turned off because the text setter below does the checking, with a
    // message of its own.
    unidade.validaAoSair = false;
    ui::DataCodeEdit* campo = tela.adicionarReferencia(unidade);
    campo->codeEdit()->setMaximumWidth(60);
    // The setter belongs to the query and could run after the widget is gone; the guarded pointer
    // then reads null and the description is skipped.
    QPointer<ui::DataCodeEdit> ponteiro(campo);
    tela.query1->setTextSetter(coluna, [&tela, ponteiro, nomeItem, nomeUnidade](db::Field, const QString& texto) -> QVariant {
        // A unit the company lacks is refused: the typing stays in the field
        // with the focus, to be mended or looked up (F4). A unit cleared by
        // hand lets the focus go; the save asks for the unit.
        const QString t = texto.trimmed().toUpper();
        // Typing " kg " looks up "KG", and that trimmed capital form is what gets stored. A blank
        // text skips the lookup.
        const std::optional<QString> nome =
            t.isEmpty() ? std::nullopt : tela.lerReferencia(CampoReferencia{cadastros::unidadeMedida()}, t);
        // The description is set before the outcome is decided, so a refused or emptied unit does
        // not keep the description of the previous one.
        if (ponteiro)
            ponteiro->setDescriptionText(nome.value_or(QString()));
        if (t.isEmpty())
            return QVariant();
        if (nome)
            return t;
        // No return follows this call, so refuseInput must not come back to the setter: it has to
        // leave by throwing.
        ui::refuseInput(nomeUnidade + QStringLiteral(" do ") + nomeItem + QStringLiteral(" não Informado ou Inexistente") +
                        QStringLiteral("\r\n") + QStringLiteral("Pressione a Tecla F4 para Consultar"));
    });
    return campo;
}

// Three closures share the work: descricaoSob asks the table, ler shows the description without
// touching the row, and reler does the same and then empties a code that does not belong to the
// parent. They hold copies of the declaration, so the caller's may go away after the call.
CampoSubclasseItem CriarSubclasseItem(TfrmCadastroBase& tela, QWidget* pai, const QString& nomeObjeto,
                                      const DeclaracaoSubclasseItem& d, ui::DataCodeEdit* campoPai)
{
    CampoSubclasseItem r;
    auto* campo = new ui::DataCodeEdit(pai);
    campo->setObjectName(nomeObjeto);
    campo->bind(tela.dsquery, d.coluna);
    campo->codeEdit()->setMaximumWidth(70);
    r.campo = campo;
    QPointer<ui::DataCodeEdit> ponteiro(campo);
    // The description of the child `codigo` under the parent `pai` (none: no such row).
    const auto descricaoSob = [&tela, d](int pai, int codigo) -> std::optional<QString> {
        tela.trquery1->ensureActive();
        // A child code means something only with its company and parent: subgroup 3 of group 1 and
        // subgroup 3 of group 2 are different rows. Table and column names cannot be bound as
        // parameters, so they are put into the text from the declaration, while the values are
        // bound.
        db::Query q(*tela.trquery1, QStringLiteral("SELECT DESCRICAO FROM %1 WHERE EMPRESA = :EMPRESA "
                                                   "AND %2 = :PAI AND CADASTRO = :CADASTRO")
                                        .arg(d.tabela, d.colunaPaiTabela));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("PAI"), pai);
        q.setInt(QStringLiteral("CADASTRO"), codigo);
        q.open();
        return q.isEmpty() ? std::nullopt : std::optional<QString>(q.field(0).asString());
    };
    // Starts from an empty description, so a closed query, a missing parent or a missing code
    // clears what the previous row showed.
    const auto ler = [&tela, ponteiro, d, descricaoSob] {
        QString descricao;
        if (tela.query1->isActive()) {
            const db::Field p = tela.query1->field(d.colunaPai);
            const db::Field c = tela.query1->field(d.coluna);
            if (!p.isNull() && !c.isNull())
                descricao = descricaoSob(p.asInt(), c.asInt()).value_or(QString());
        }
        if (ponteiro)
            ponteiro->setDescriptionText(descricao);
    };
    const auto reler = [&tela, ponteiro, d, ler] {
        if (!tela.query1->isActive() || !ponteiro)
            return;
        ler();
        // A code of no row of the parent shown is emptied.
        if (ponteiro->descriptionText().isEmpty() && !tela.query1->field(d.coluna).isNull()) {
            // Emptying the column needs edit mode, which may not be on yet, as when the field is
            // left on a row that was just being looked at.
            if (!tela.query1->isEditing())
                tela.query1->edit();
            tela.query1->field(d.coluna).setNull();
        }
    };
    r.reler = reler;
    // Typed: a code of no row under the parent shown is refused (the typing
    // stays in the field, with the focus), as every code field's.
    tela.query1->setTextSetter(d.coluna, [&tela, d, descricaoSob](db::Field, const QString& texto) -> QVariant {
        const QString t = texto.trimmed();
        if (t.isEmpty())
            return QVariant();
        bool numero = false;
        const int codigo = t.toInt(&numero);
        const db::Field p = tela.query1->field(d.colunaPai);
        // The order of the tests matters: text such as "12a" is refused before any query, and a
        // null parent before its value is read as a number. Accepted text is stored as the number,
        // so "007" becomes 7.
        if (!numero || p.isNull() || !descricaoSob(p.asInt(), codigo))
            ui::refuseInput(MensagemCodigoInexistente(d.rotulo, t, true));
        return codigo;
    });
    QPointer<ui::DataCodeEdit> paiPonteiro(campoPai);
    campo->setLookup([&tela, ponteiro, paiPonteiro, d, reler](ui::Trigger) {
        const db::Field codigoPai = tela.query1->field(d.colunaPai);
        // The one-parent lookup needs a declared form, a stored parent code and a parent found in
        // its register. Failing any of these, the general lookup opens.
        const bool comPai = !d.consultaDoPai.isEmpty() && !codigoPai.isNull() &&
                            BuscarCadastro(*tela.trquery1, d.pai, codigoPai.asInt());
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("n");
        QString classe;
        if (comPai) {
            pedido.indiceNome = d.indice;
            pedido.grupo = codigoPai.asInt();
            pedido.texto = d.textoPesquisaDoPai ? d.textoPesquisaDoPai() : QString();
            classe = d.consultaDoPai;
        } else {
            // Here the text typed in the parent's field goes along as the search text, and the
            // index is passed as the alternative one.
            pedido.indiceAlternativo = d.indice;
            pedido.texto = paiPonteiro ? paiPonteiro->codeEdit()->text() : QString();
            classe = d.consultaGeral;
        }
        RespostaPesquisa resposta;
        {
            // The block ends the life of `restaurar` as soon as the lookup closes, before the
            // choice is written to the row.
            RestaurarTelaAtiva restaurar{tela.windowTitle()};
            resposta = Pesquisar(pedido, [classe] { AbrirFormulario(classe, nullptr, true); });
        }
        // This shared search index is cleared before the answer is examined, so a lookup closed
        // without a choice does not leave it filled.
        IndicePesquisaNome.clear();
        if (!resposta.escolheu())
            return;
        if (!tela.query1->isEditing())
            tela.query1->edit();
        // The parent is written before reler runs, because reler judges the child by the parent
        // stored. Choosing subgroup 5 of group 2 on an item without a group stores GRUPO 2 and
        // SUBGRUPO 5, and the pair is then found. With escolhaDefinePai false the stored parent
        // stays, and a choice that is not one of its rows is emptied by reler.
        if (!comPai && d.escolhaDefinePai)
            tela.query1->field(d.colunaPai).setValue(resposta.grupo);
        tela.query1->field(d.coluna).setValue(resposta.codigo);
        // The parent may just have been set by the code above and not by typing, so its
        // description is refreshed here.
        if (paiPonteiro)
            paiPonteiro->setDescriptionText(
                tela.descricaoReferencia(CampoReferencia{d.pai}, tela.query1->field(d.colunaPai).value()));
        reler();
        if (ponteiro)
            ponteiro->codeEdit()->selectAll();
    });
    const QString cadastro = d.telaCadastro;
    campo->setOpenRegistration([&tela, cadastro] {
        RestaurarTelaAtiva restaurar{tela.windowTitle()};
        AbrirFormulario(cadastro, nullptr, true);
    });
    // Leaving the field may empty the code, but loading a row uses ler, which just shows. With
    // reler there, merely moving to a row with a stale code would put it in edit mode and change
    // it.
    QObject::connect(campo, &ui::DataCodeEdit::left, &tela, reler);
    QObject::connect(tela.dsquery, &ui::DataSource::rowLoaded, &tela, ler);
    return r;
}

// Adds the three fields to whichever form is the screen's destination at the time, so the caller
// must select that form first.
CamposSpedItem AdicionarCamposSpedItem(TfrmCadastroBase& tela, std::function<void(const QVariant& tipo)> aoSairTipo)
{
    CamposSpedItem c;
    CampoReferencia tipo;
    tipo.cadastro = cadastros::tipoItemProduto();
    tipo.coluna = QStringLiteral("TIPO_ITEM_PRODUTO");
    tipo.rotulo = QStringLiteral("Tipo Item");
    // Without this, code 0 would not be taken as a valid one; the genre below needs the same.
    tipo.zeroValido = true;
    tipo.aoSair = std::move(aoSairTipo);
    c.edttipo_item_produto = tela.adicionarReferencia(tipo);
    CampoReferencia genero;
    genero.cadastro = cadastros::generoItemProduto();
    genero.coluna = QStringLiteral("GENERO_ITEM_PRODUTO");
    genero.rotulo = QStringLiteral("Gênero Item");
    genero.zeroValido = true;
    genero.textoPesquisaDescricao = false;
    genero.descricaoEmUmaLinha = true;
    genero.tamanhoDescricao = 150;
    c.edtgenero_item_produto = tela.adicionarReferencia(genero);
    CampoReferencia lista;
    lista.cadastro = cadastros::listaServico();
    lista.coluna = QStringLiteral("LISTA_SERVICO");
    lista.rotulo = QStringLiteral("Lista Serviço");
    lista.textoPesquisaDescricao = false;
    lista.tamanhoResposta = 5;
    lista.descricaoEmUmaLinha = true;
    lista.tamanhoDescricao = 150;
    c.edtlista_servico = tela.adicionarReferencia(lista);
    // The mask has five positions with the point, as in "14.01", which agrees with the answer size
    // of 5 set above.
    c.edtlista_servico->codeEdit()->setEditMask(QStringLiteral("##.##;1;_"));
    c.edtlista_servico->codeEdit()->setMaximumWidth(70);
    return c;
}

ui::DataCodeEdit* AdicionarPlanoContasItem(TfrmCadastroBase& tela, const QString& coluna, const QString& rotulo)
{
    ui::DataCodeEdit* campo = tela.adicionarPlanoContas(ReferenciaPlanoContas(coluna, rotulo));
    campo->codeEdit()->setMaximumWidth(120);
    return campo;
}

// GRUPO appears twice because one names the item's column and the other the subgroup table's. What
// is not set keeps its default: the general lookup's choice also sets the group, the caption is
// "SubGrupo", and the lookup within one group opens with an empty search text.
DeclaracaoSubclasseItem SubgrupoProdutoItem()
{
    DeclaracaoSubclasseItem subgrupo;
    subgrupo.colunaPai = QStringLiteral("GRUPO");
    subgrupo.coluna = QStringLiteral("SUBGRUPO");
    subgrupo.pai = cadastros::grupoProduto();
    subgrupo.tabela = QStringLiteral("SUBGRUPO_PRODUTO");
    subgrupo.colunaPaiTabela = QStringLiteral("GRUPO");
    subgrupo.indice = QStringLiteral("IDXDESCRICAO_SUBGRUPO_PRODUTO");
    subgrupo.consultaDoPai = QStringLiteral("Tfrmcons_subgrupo_produto");
    subgrupo.consultaGeral = QStringLiteral("Tfrmcons_subgrupo_grupo_produto");
    subgrupo.telaCadastro = QStringLiteral("Tfrmcad_subgrupo_produto");
    return subgrupo;
}
