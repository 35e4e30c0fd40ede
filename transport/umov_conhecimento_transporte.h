#pragma once
// The transport bill (CT-e) entry: header, parties copied from their
// registers, carried documents, cargo and values, the special data of
// complement, annulment and substitute CT-e; the save hands the bill to the
// CT-e companion and offers the payer's receivable titles; the DACTE of an
// authorised bill.
#include "frames/cadastro_base.h"

#include <functional>
#include <memory>

class GradeDetalhe;
class QLineEdit;
class QTabWidget;
class QWidget;
namespace ui {
struct ColumnSpec;
class DataComboBox;
class DataRadioGroup;
class DataMemo;
} // namespace ui
struct DocumentoTitulos;

class Tfrmmov_conhecimento_transporte : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_conhecimento_transporte(QWidget* parent = nullptr);
    ~Tfrmmov_conhecimento_transporte() override;

    // The working series: new CT-e, stepping and typed numbers use it.
    int serieTrabalho() const { return *serie_; }
    void definirSerie(int serie);

    QLineEdit* edtserie = nullptr;
    ui::DataLineEdit* edtnumero = nullptr;
    ui::DataLineEdit* edtstatus = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edthora = nullptr;
    ui::DataComboBox* cbfinalidade_emissao_cte = nullptr;
    ui::DataComboBox* cbforma_emissao_nfe = nullptr;
    ui::DataCodeEdit* edtremetente = nullptr;
    ui::DataCodeEdit* edtdestinatario = nullptr;
    ui::DataLineEdit* edtendereco_destinatario = nullptr;
    ui::DataLineEdit* edtcnpj_cpf_destinatario = nullptr;
    ui::DataLineEdit* edtie_destinatario = nullptr; // the registration kind's description
    ui::DataComboBox* cbforma_pagamento = nullptr;
    ui::DataComboBox* cbmodalidade_cte = nullptr;
    ui::DataComboBox* cbtipo_servico_cte = nullptr;
    ui::DataComboBox* cbtipo_tomador_servico = nullptr;
    ui::DataCodeEdit* edtnatureza_operacao = nullptr;
    ui::DataLineEdit* edtaliquota_icms = nullptr;
    ui::DataCodeEdit* edttributo_icms = nullptr;
    ui::DataLineEdit* edtproduto_predominante = nullptr;
    ui::DataLineEdit* edtprevisao_entrega = nullptr;
    ui::DataLineEdit* edtserie_nota = nullptr;
    ui::DataLineEdit* edtnumero_nota = nullptr;
    ui::DataCodeEdit* edtplano_contas = nullptr;
    ui::DataCodeEdit* edtcentro_custo = nullptr;

    QTabWidget* pc_conhecimento_transporte = nullptr;
    QWidget* tschave_acesso = nullptr;
    QWidget* tsdados_adicionais = nullptr;
    QWidget* tstomador = nullptr;
    QWidget* tssubcontratacao = nullptr;
    QWidget* tscomplementar = nullptr;
    QWidget* tsanulacao = nullptr;
    QWidget* tssubstituicao = nullptr;
    QTabWidget* pcdocumentos = nullptr;
    ui::DataRadioGroup* rgmodelo_nf_referenciada = nullptr;
    GradeDetalhe* dbdocumentos_fiscais_nfe = nullptr;
    GradeDetalhe* dbdocumentos_fiscais_nota_fiscal = nullptr;
    ui::DataLineEdit* edtnumero_ciot = nullptr;
    ui::DataComboBox* cbestado_carregamento = nullptr;
    ui::DataCodeEdit* edttomador = nullptr;
    ui::DataLineEdit* edtnome_tomador = nullptr;
    ui::DataLineEdit* edtie_tomador = nullptr;
    ui::DataCodeEdit* edtemissor_doc_anterior = nullptr;
    ui::DataLineEdit* edtchave_acesso_doc_anterior = nullptr;
    ui::DataCodeEdit* edtrecebedor = nullptr;
    ui::DataLineEdit* edtchave_acesso_cte_original = nullptr;
    ui::DataLineEdit* edtchave_acesso_cte_anulacao = nullptr;
    ui::DataRadioGroup* rgtipo_cte_substituicao = nullptr;
    QTabWidget* pcsubstituicao = nullptr; // one page per kind of annulling document
    ui::DataLineEdit* edtcnpj_cpf_nf_anulacao = nullptr;
    ui::DataCodeEdit* edtmodelo_nf_anulacao = nullptr;
    ui::DataLineEdit* edtchave_acesso = nullptr;

    ui::DataLineEdit* edtbase_icms = nullptr;
    ui::DataLineEdit* edtvalor_icms = nullptr;
    QList<ui::DataLineEdit*> componentesFrete;
    ui::DataLineEdit* edttotal = nullptr;
    ui::DataLineEdit* edtquantidade_nota_fiscal = nullptr;
    ui::DataLineEdit* edttotal_nota_fiscal = nullptr;
    ui::DataComboBox* cbunidade_nota_fiscal = nullptr;
    ui::DataLineEdit* edtplaca_caminhao = nullptr;
    QPushButton* btnimprimir = nullptr;

    // Where the pieces outside this screen are reached; tests replace them.
    std::function<void(const DocumentoTitulos&)> abrirCondicaoPagamento;
    // The DACTE of the CT-e shown; the destination dialog's answer decides.
    std::function<void(int serie, int numero)> imprimirDacte;

    // The party operations (customer code into a party group).
    void CarregarParticipante(int cliente, const QString& parte);
    void LimparParticipante(const QString& parte);
    void CarregarExpedidor(int transportadora);
    void tipoTomadorAlterado();
    void AplicarNaturezaOperacao();
    void AplicarTributoIcms();
    void CalcularTotaisConhecimento();
    void AjustarAbasConhecimento();
    bool ConhecimentoEditavel() const;
    // Why the bill as stored now takes no document row (empty: it takes them).
    static QString recusaStatusGravado(const QString& status);
    // The bill shown again as stored, the number in focus.
    void mostrarGravado();
    // Leaving "Número N.F.": the sales invoice imported into a new CT-e.
    void ImportarNotaFiscal();
    void imprimirConhecimento();

protected:
    bool verificarCampos() override;
    void antesGravar() override;
    void aposGravar(const QVariant& codigo) override;
    void registroCarregado() override;
    void valoresPadrao(db::RecordSet& r) override;
    bool podeExcluir() override;
    void excluirDetalhes(db::Transaction& tr) override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;
    void prepararTela() override;
    void iniciarRegistro() override;
    void screenClosing() override;

private:
    Tfrmmov_conhecimento_transporte(std::shared_ptr<int> serie, QWidget* parent);
    void montarCabecalho();
    void montarAbas();
    void montarRodape();
    ui::DataCodeEdit* campoParte(const QString& coluna, const QString& rotulo, const QString& parte);
    GradeDetalhe* montarGrade(const QString& nome, const QList<ui::ColumnSpec>& colunas);
    void reabrirItens();
    void pesquisarConhecimento();
    void serieSaiu();
    void conferirChave(ui::DataLineEdit* campo);
    void conferirCnpjCpfNotaPapel();
    void entregarAoCompanheiro();
    void oferecerTitulos();
    QString texto(const QString& coluna) const;
    double valor(const QString& coluna) const;
    void definir(const QString& coluna, const QVariant& v);
    void definirColunas(const QVariantMap& m);

    std::shared_ptr<int> serie_;
    QList<ui::DataLineEdit*> camposComplemento_;
};
