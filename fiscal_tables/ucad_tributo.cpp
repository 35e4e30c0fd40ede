/*
 * Builds five registration screens from one table of values. MembrosTributo holds one entry per
 * screen, declaracaoTributo turns an entry into the declaration the base class works from, and the
 * constructor adds the INCIDE box where the entry asks for it. A change for one tax belongs in its
 * entry, not in the class.
 */
#include "fiscal_tables/ucad_tributo.h"

#include "frames/formularios.h"

namespace {

DeclaracaoCadastro declaracaoTributo(const MembroTributo& m)
{
    DeclaracaoCadastro d;
    d.tabela = QString::fromUtf8(m.tabela);
    d.tipoCodigo = TipoCodigoCadastro::Texto;
    d.tamanhoCodigo = m.tamanhoCodigo;
    // The text code is kept in the case in which it was typed.
    d.codigoMaiusculo = false;
    d.rotuloDescricao = QString::fromUtf8(m.rotuloDescricao);
    d.exigenciaDescricao = QString::fromUtf8(m.nomeDescricao);
    d.rotuloCodigoObrigatorio = QString::fromUtf8(m.nomeCodigo);
    d.classeConsulta = QString::fromUtf8(m.classeConsulta);
    d.indiceNome = QString::fromUtf8(m.indiceNome);
    d.textoPesquisaDescricao = false;
    // The two limits are separate: TRIBUTO takes answers of up to 10 characters at opening and of
    // any length (0) afterwards, while TRIBUTO_SIMPLES_NACIONAL takes 3 in both.
    d.tamanhoRespostaAbertura = m.respostaAbertura;
    d.tamanhoRespostaPesquisa = m.respostaPesquisa;
    d.campos = {QStringLiteral("DESCRICAO")};
    // The field is listed only where the screen has its box, under the same test as in the
    // constructor.
    if (m.incide)
        d.campos << QStringLiteral("INCIDE");
    return d;
}

} // namespace

const std::array<MembroTributo, 5>& MembrosTributo()
{
    // Static because each screen keeps a reference to its entry in membro_, which must outlive the
    // screen.
    static const std::array<MembroTributo, 5> membros{{
        {"Tfrmcad_tributo", "TRIBUTO", "Cadastro do Codigo da Situação Tributaria...",
         "Descrição da Situação Tributaria", 8, false, "Código do Tributo", "Descrição da Tributação",
         "Tfrmcons_tributo", "IDXDESCRICAO_TRIBUTO", 10, 0},
        {"Tfrmcad_tributo_ipi", "TRIBUTO_IPI", "Cadastro do Codigo da Situação Tributaria IPI...",
         "Descrição da Situação Tributaria IPI", 2, false, "Código do Tributo IPI", "Descrição da Tributação IPI",
         "Tfrmcons_tributo_ipi", "IDXDESCRICAO_TRIBUTO_IPI", 2, 0},
        {"Tfrmcad_tributo_pis", "TRIBUTO_PIS", "Cadastro do Codigo da Situação Tributaria PIS...",
         "Descrição da Situação Tributaria PIS", 2, true, "Código do Tributo PIS", "Descrição da Tributação PIS",
         "Tfrmcons_tributo_pis", "IDXDESCRICAO_TRIBUTO_PIS", 2, 0},
        {"Tfrmcad_tributo_cofins", "TRIBUTO_COFINS", "Cadastro do Codigo da Situação Tributaria COFINS...",
         "Descrição da Situação Tributaria COFINS", 2, true, "Código do Tributo COFINS",
         "Descrição da Tributação COFINS", "Tfrmcons_tributo_cofins", "IDXDESCRICAO_TRIBUTO_COFINS", 2, 0},
        {"Tfrmcad_tributo_simples_nacional", "TRIBUTO_SIMPLES_NACIONAL",
         "Cadastro da Situação da Operação no Simples Nacional",
         "Descrição da Situação da Operação no Simples Nacional", 4, false,
         "Cadastro da Situação da Operação no Simples Nacional",
         "Descrição da Situação da Operação no Simples Nacional", "Tfrmcons_tributo_simples_nacional",
         "IDXDESCRICAO_TRIBUTO_NACIONAL", 3, 3},
    }};
    return membros;
}

TfrmCadastroTributo::TfrmCadastroTributo(const MembroTributo& membro, QWidget* parent)
    : TfrmCadastroFiscal(NomeFormulario(QString::fromUtf8(membro.classe)), QString::fromUtf8(membro.titulo),
                         declaracaoTributo(membro), parent),
      membro_(membro)
{
    // For the other members ckincide stays null, so test it before use.
    if (membro.incide)
        ckincide = adicionarMarcador(QStringLiteral("Incide"), QStringLiteral("INCIDE"));
}
