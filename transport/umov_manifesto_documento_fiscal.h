#pragma once
// The cargo manifest (MDF-e) entry: carrier, vehicles, route, load, unloading
// state, CIOT, insurance, main product and full-load places, with its four
// lists (documents by access key, drivers, loading cities, toll vouchers);
// the full save hands the manifest to the MDF-e companion.
#include "frames/cadastro_base.h"
#include "transport/regras_mdfe.h"

#include <QPair>

#include <functional>
#include <memory>

class GradeDetalhe;
class QLineEdit;
class QTabWidget;
class QWidget;
namespace ui {
struct ColumnSpec;
class DataComboBox;
class DataCheckBox;
} // namespace ui

// The values and weights (kilograms) of a manifest's listed documents, summed.
QPair<double, double> SomarDocumentosListados(db::Transaction& tr, int empresa, int serie, int numero);
// Documents worth valor and weighing pesoKg listed (negative: taken off):
// the stored totals move by them, whatever they held, with the manifest's
// row locked, in the caller's transaction.
void AcrescentarTotaisManifesto(db::Transaction& tr, int empresa, int serie, int numero, double valor, double pesoKg);
// A listed document found by its key alone (any company), and what it brings.
mdfe::DocumentoEncontrado ProcurarDocumentoManifesto(db::Transaction& tr, int empresa, const mdfe::ChaveManifesto& c);

class Tfrmmov_manifesto_documento_fiscal : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_manifesto_documento_fiscal(QWidget* parent = nullptr);
    ~Tfrmmov_manifesto_documento_fiscal() override;

    int serieTrabalho() const { return *serie_; }
    void definirSerie(int serie);

    QLineEdit* edtserie = nullptr;
    ui::DataLineEdit* edtnumero = nullptr;
    ui::DataLineEdit* edtstatus = nullptr;
    ui::DataCheckBox* cbtransporte_proprio = nullptr;
    ui::DataCodeEdit* edttransportadora = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataComboBox* cbtipo_documento = nullptr;
    ui::DataCodeEdit* edtrota = nullptr;
    ui::DataLineEdit* edtveiculo_tracao = nullptr;
    QLineEdit* edtnome_veiculo_tracao = nullptr;
    ui::DataLineEdit* edtveiculo_reboque_01 = nullptr;
    QLineEdit* edtnome_veiculo_reboque_01 = nullptr;
    ui::DataLineEdit* edtveiculo_reboque_02 = nullptr;
    QLineEdit* edtnome_veiculo_reboque_02 = nullptr;
    ui::DataCodeEdit* edttomador = nullptr;
    ui::DataComboBox* cbunidade_medida_carga = nullptr;
    ui::DataLineEdit* edtpeso_total_mercadoria = nullptr;
    ui::DataLineEdit* edtvalor_total_mercadoria = nullptr;
    ui::DataComboBox* cbuf_final_descarregamento = nullptr;

    QTabWidget* pc = nullptr;
    GradeDetalhe* dbdocumentos = nullptr;
    GradeDetalhe* dbcondutor = nullptr;
    GradeDetalhe* dbcidade = nullptr;
    GradeDetalhe* dbpedagio = nullptr;
    ui::DataLineEdit* edtnumero_ciot = nullptr;
    ui::DataLineEdit* edtcnpj_cpf_responsavel_ciot = nullptr;
    ui::DataComboBox* cbtipo_responsavel_seguro = nullptr;
    QPushButton* btnimprimir = nullptr;

    // The vehicle field left: the carrier's vehicle read, its kind checked.
    void lerVeiculo(ui::DataLineEdit* campo, bool tracao);
    // The document list's columns of the manifest's kind.
    void mostrarColunasDocumento();
    // A document row posted or deleted: the totals follow it.
    void acompanharDocumentos();

protected:
    bool verificarCampos() override;
    void aposGravar(const QVariant& codigo) override;
    void registroCarregado() override;
    void valoresPadrao(db::RecordSet& r) override;
    bool podeExcluir() override;
    void excluirDetalhes(db::Transaction& tr) override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;
    void iniciarRegistro() override;

private:
    Tfrmmov_manifesto_documento_fiscal(std::shared_ptr<int> serie, QWidget* parent);
    void montarCabecalho();
    void montarAbas();
    GradeDetalhe* montarLista(const QString& nome, const QString& tabela, const QStringList& gravadas,
                              const QString& selecao, const QList<ui::ColumnSpec>& colunas, const QString& pergunta);
    void montarDocumentos();
    void montarCondutores();
    void montarCidades();
    void montarPedagios();
    void reabrirListas();
    // Why the manifest as stored now takes no row (empty: it takes them).
    static QString recusaStatusGravado(const QString& status);
    // The manifest shown again as stored, the number in focus.
    void mostrarGravado();
    void transporteProprioAlterado();
    void responsavelCiotSaiu();
    QVariant chaveDigitada(const QString& texto);
    QString texto(const QString& coluna) const;
    void definir(const QString& coluna, const QVariant& v);
    int contarLinhas(const QString& tabela);

    std::shared_ptr<int> serie_;
    QPair<double, double> documentosListados_; // value and kilograms the stored rows add up to
};
