#include "admin/ucad_tela_sistema.h"

#include "frames/formularios.h"
#include "services/globais.h"
#include "frames/usenha_prevencao.h"

#include <QTimer>

namespace {

DeclaracaoCadastro declaracaoTela()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("TELA_SISTEMA");
    d.porEmpresa = false;
    d.rotuloDescricao = QStringLiteral("Descrição da Tela do Sistema");
    d.classeConsulta = QStringLiteral("Tfrmcons_tela_sistema");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_TELA");
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("NAME_FORM"), QStringLiteral("MODULO")};
    d.registraHistorico = false;
    d.verificaAcesso = false;
    d.abreComConsulta = false;
    return d;
}

} // namespace

Tfrmcad_tela_sistema::Tfrmcad_tela_sistema(QWidget* parent) : Tfrmcad_tela_sistema(TituloTelaAtiva, parent) {}

Tfrmcad_tela_sistema::Tfrmcad_tela_sistema(QString tituloNovaTela, QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_tela_sistema"), QStringLiteral("Cadastro das Telas do Sistema"),
                       declaracaoTela(), parent),
      tituloNovaTela_(std::move(tituloNovaTela))
{
    edtname_form = adicionarTexto(QStringLiteral("Name do Form"), QStringLiteral("NAME_FORM"), ui::CharCase::Lower);
    exigirTexto(edtname_form, QStringLiteral("Name do Form"), QStringLiteral("NAME_FORM"));
    CampoReferencia modulo;
    modulo.cadastro = cadastros::moduloSistema();
    modulo.coluna = QStringLiteral("MODULO");
    modulo.rotulo = QStringLiteral("Módulo");
    edtmodulo = adicionarReferencia(modulo);
    edtmodulo->descriptionEdit()->setObjectName(QStringLiteral("edtdescricao_modulo"));
    exigirTexto(edtmodulo, QStringLiteral("Módulo do Sistema"), QStringLiteral("MODULO"));
}

void Tfrmcad_tela_sistema::iniciarRegistro()
{
    nomeNovaTela_ = NomeFormularioNovaTela.trimmed();
    if (nomeNovaTela_.isEmpty()) {
        limpar();
        return;
    }
    // Registering a screen gives it a module and, through it, rights: only
    // behind the supervisor password.
    if (!SolicitarSenhaSupervisor()) {
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    registro_ = true;
    edtCadastro->setEnabled(false);
    limpar();
    if (isVisible())
        edtmodulo->codeEdit()->setFocus(Qt::OtherFocusReason);
}

void Tfrmcad_tela_sistema::valoresPadrao(db::RecordSet& linha)
{
    if (!registro_)
        return;
    linha.field(QStringLiteral("DESCRICAO")).setString(tituloNovaTela_.toUpper().left(70));
    linha.field(QStringLiteral("NAME_FORM")).setString(nomeNovaTela_.toLower());
}

void Tfrmcad_tela_sistema::aposGravar(const QVariant&)
{
    if (registro_)
        QTimer::singleShot(0, this, &QWidget::close);
}
